// The demo's data files of the mark, teleport, ability, fan and inert bullet
// processors (kinds 4 to 11), some in the text form, some in the binary form.
// The bullet catalogue names them; effect rows 5 (sparks) and 6 (smoke),
// bullet definition 9 (the small ball) and the status abilities 12, 15 and
// 16 (poison, blind, freeze) are the demo's own.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

void WriteTable(const DemoOutput& out, const std::string& name, const DataWriter& w) {
    out.Write(name + (w.Form() == DataForm::Text ? ".txt" : ".bin"), w.Bytes());
}

void WriteU16s(const DemoOutput& out, const std::string& name, const std::vector<int>& values, DataForm form) {
    DataWriter w(form);
    for (int v : values) w.U16(uint16_t(v));
    w.EndLine();
    WriteTable(out, name, w);
}

void List(DataWriter& w, const std::vector<int>& ids) {
    w.U16(uint16_t(ids.size()));
    for (int id : ids) w.U16(uint16_t(id));
    w.EndLine();
}

// Mode; departure offset and effects; arrival offset and effects.
void WriteTeleport(const DemoOutput& out, const std::string& name, int mode, DataForm form) {
    DataWriter w(form);
    w.S16(int16_t(mode));
    w.EndLine();
    w.S16(0);
    w.S16(-20);  // the puff rises from the shooter's middle
    List(w, {6});
    w.S16(0);
    w.S16(-20);
    List(w, {5});
    WriteTable(out, name, w);
}

// rx, ry, blast flag; abilities; effects.
void WriteAbility(const DemoOutput& out, const std::string& name, int rx, int ry, int blast,
                  const std::vector<int>& abilities, const std::vector<int>& effects, DataForm form) {
    DataWriter w(form);
    w.U16(uint16_t(rx));
    w.U16(uint16_t(ry));
    w.U16(uint16_t(blast));
    w.EndLine();
    List(w, abilities);
    List(w, effects);
    WriteTable(out, name, w);
}

void WriteProcessors(const DemoOutput& out) {
    // Mark: its effects.
    WriteU16s(out, "e-data/bullet_proc_mark", {1, 5}, DataForm::Text);
    // Teleport to the landing point, and the swap with a team-mate hit.
    WriteTeleport(out, "e-data/bullet_proc_teleport", 0, DataForm::Binary);
    WriteTeleport(out, "e-data/bullet_proc_swap", 1, DataForm::Text);
    // A poison cloud that leaves the ground whole, and a freezing blast.
    WriteAbility(out, "e-data/bullet_proc_poison", 48, 36, 0, {12, 15}, {6}, DataForm::Text);
    WriteAbility(out, "e-data/bullet_proc_frost", 24, 20, 1, {16}, {5, 6}, DataForm::Binary);
    // Fan: five small balls, the sparks.
    {
        DataWriter w(DataForm::Text);
        List(w, {9, 9, 9, 9, 9});
        List(w, {5});
        WriteTable(out, "e-data/bullet_proc_fan", w);
    }
    // The inert kinds: five values and a list; four values and two lists;
    // four values and a list; one value and a list.
    WriteU16s(out, "e-data/bullet_proc_inert5", {10, 20, 30, 40, 50, 1, 5}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_proc_inert8", {1, 2, 3, 4, 1, 5, 1, 6}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_proc_inert9", {0, 0, 1, 0, 0}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_proc_inert10", {3, 1, 6}, DataForm::Text);
}

}  // namespace

ZK_DEMO_CONTENT(processors, WriteProcessors);
