// The demo content generator is made of pieces, one per area of the game, each
// in its own file of this folder. A piece writes its files into the content
// folder (paths as the archive stores them, "9-stage/stage.txt", ...) and must
// be deterministic: the same bytes on every run.
//
//   static void WriteSounds(const DemoOutput& out) { ... out.Write("x.wav", bytes); }
//   ZK_DEMO_CONTENT(sounds, WriteSounds);
#ifndef ZARKEL_TOOLS_DEMO_CONTENT_H
#define ZARKEL_TOOLS_DEMO_CONTENT_H

#include <cstdint>
#include <string>
#include <vector>

class DemoOutput {
public:
    explicit DemoOutput(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }
    // Writes `bytes` to root/relativePath, creating folders; throws
    // std::runtime_error naming the file on failure.
    void Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const;
    void Write(const std::string& relativePath, const std::string& text) const;

private:
    std::string root_;
};

struct DemoContentPiece {
    const char* name;
    void (*write)(const DemoOutput& out);
};

// Registered pieces in registration order.
std::vector<DemoContentPiece>& DemoContentPieces();

struct DemoContentRegistrar {
    DemoContentRegistrar(const char* name, void (*write)(const DemoOutput&)) {
        DemoContentPieces().push_back({name, write});
    }
};

#define ZK_DEMO_CONTENT(name, fn) static DemoContentRegistrar g_demoContent_##name(#name, fn)

#endif
