// The demo's data tables, written in the forms their layouts name.
#include "tools/common/table_layouts.h"
#include "tools/zarkel_demo/demo_content.h"

static void WriteTables(const DemoOutput& out) {
    for (const TableLayout& t : TableLayouts()) {
        if (t.text) out.Write(t.name + ".txt", WriteTable(t.values, DataForm::Text));
        if (t.binary) out.Write(t.name + ".bin", WriteTable(t.values, DataForm::Binary));
    }
}

ZK_DEMO_CONTENT(tables, WriteTables);
