/*
 * Rejects a relative path that is empty, absolute or has a ".." part, otherwise writes the bytes
 * below the root folder, and holds the list of pieces that the registrars fill during static
 * initialisation.
 */
#include "tools/zarkel_demo/demo_content.h"

#include <filesystem>
#include <stdexcept>

#include "tools/common/archive_writer.h"

void DemoOutput::Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path rel(relativePath);
    if (relativePath.empty() || rel.is_absolute()) {
        throw std::runtime_error(relativePath + ": not a path inside the content folder");
    }
    for (const std::filesystem::path& part : rel) {
        if (part == "..") throw std::runtime_error(relativePath + ": not a path inside the content folder");
    }
    WriteWholeFile((std::filesystem::path(root_) / rel).string(), bytes);
}

void DemoOutput::Write(const std::string& relativePath, const std::string& text) const {
    Write(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<DemoContentPiece>& DemoContentPieces() {
    // Local to the function, so the list exists whichever source file's registrar runs first.
    static std::vector<DemoContentPiece> pieces;
    return pieces;
}
