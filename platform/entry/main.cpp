// The stand-in's process entry: hands control to the program's WinMain with
// the arguments joined into one command line (without the program name), as
// Win32 passes it.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        std::string arg = argv[i];
        bool quote = arg.empty() || arg.find_first_of(" \t\"") != std::string::npos;
        if (!quote) {
            commandLine += arg;
            continue;
        }
        commandLine += '"';
        for (char c : arg) {
            if (c == '"') commandLine += '\\';
            commandLine += c;
        }
        commandLine += '"';
    }
    return WinMain(GetModuleHandleA(NULL), NULL, &commandLine[0], SW_SHOWDEFAULT);
}
