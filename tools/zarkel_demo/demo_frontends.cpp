// The front ends' demo content: maker logo, cursor shapes, digit strips,
// stage list pictures, and the cursor, stage catalogue and battle setup
// tables. No progress file: the game then starts from the defaults.
#include "tools/common/game_layouts.h"
#include "tools/zarkel_demo/demo_content.h"

static void WriteFrontends(const DemoOutput& out) {
    for (const DemoPicture& p : FrontendPictures()) out.Write(p.file, p.Encode());
    for (const TableLayout& t : FrontendTableLayouts()) {
        if (t.text) out.Write(t.name + ".txt", WriteTable(t.values, DataForm::Text));
        if (t.binary) out.Write(t.name + ".bin", WriteTable(t.values, DataForm::Binary));
    }
}

ZK_DEMO_CONTENT(frontends, WriteFrontends);
