/*
 * Writes the collected files to an archive in the temporary folder, then opens that archive and
 * makes it the global resource manager.
 */
#include "support/temp_archive.h"

#include "tools/common/archive_writer.h"

TempArchive::~TempArchive() {
    if (installed) g_resourceManager = previous;
}

void TempArchive::AddTable(const std::string& name, const std::vector<TableValue>& values, DataForm form) {
    Add(name + (form == DataForm::Text ? ".txt" : ".bin"), WriteTable(values, form));
}

void TempArchive::Install() {
    ArchiveWriter writer;
    for (const auto& f : files) writer.Add(f.first, f.second);
    writer.Write(dir.File("data"));
    InstallFrom(dir.File("data"));
}

void TempArchive::InstallFrom(const std::string& base) {
    archive = std::make_unique<ArchiveResourceManager>(base.c_str());
    archive->Open();
    // Saved on the first install only; a second would otherwise record this object's own archive
    // as previous.
    if (!installed) previous = g_resourceManager;
    installed = true;
    g_resourceManager = archive.get();
}
