// zarkel_demo FOLDER: writes the demo content into FOLDER (emptied first, so
// no stale file is ever packed), one registered piece after another.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "library/error.h"
#include "tools/zarkel_demo/demo_content.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarkel_demo FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    const char* piece = "setup";
    try {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        if (ec) throw std::runtime_error(root + ": cannot empty (" + ec.message() + ")");
        std::filesystem::create_directories(root, ec);
        if (ec) throw std::runtime_error(root + ": cannot create (" + ec.message() + ")");
        DemoOutput out(root);
        for (const DemoContentPiece& p : DemoContentPieces()) {
            piece = p.name;
            p.write(out);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarkel_demo: %s: %s\n", piece, e.what());
        return 1;
    } catch (const Error& e) {
        std::fprintf(stderr, "zarkel_demo: %s: %s\n", piece, e.Message());
        return 1;
    }
    return 0;
}
