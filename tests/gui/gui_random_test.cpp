// A long seeded run of random events, layer changes and control changes over
// a small control tree: every call must return (no Tab hang) and, under the
// sanitizers, touch no deleted control.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gui/gui_fakes.h"
#include "library/gui_button.h"
#include "library/gui_dialog.h"
#include "library/gui_manager.h"
#include "library/gui_panel.h"
#include "library/input.h"

namespace {

// Holds one GuiManager with a screen and a dialog layer and feeds them random actions. Each choice
// comes from Pick, so a seed replays the same run; one more or one fewer Pick changes everything
// after it.
class RandomGui : public ButtonListener {
public:
    explicit RandomGui(unsigned seed) : rng(seed) {}

    // A press or release can close the dialog while the manager is still inside the event call
    // that caused it.
    void OnButtonPressed(Button*) override { MaybeCloseDialog(); }
    void OnButtonReleased(Button*) override { MaybeCloseDialog(); }
    void OnButtonExtra1(Button*) override {}
    void OnButtonExtra2(Button*) override {}

    Dialog* MakeLayer(int x, int y, int w, int h) {
        Dialog* d = new Dialog(1);
        d->SetX(x);
        d->SetY(y);
        d->SetWidth(w);
        d->SetHeight(h);
        Fill(d, 2);
        return d;
    }

    // Recursion ends at depth 0, where every child is a button; above that about one child in four
    // is a panel. Each control below the layer goes into all, the layer itself does not.
    void Fill(Panel* panel, int depth) {
        int n = Pick(0, 5);
        for (int i = 0; i < n; ++i) {
            Control* c;
            if (depth > 0 && Pick(0, 3) == 0) {
                Panel* p = new Panel(100 + i);
                p->SetFocusable(Pick(0, 1));
                Fill(p, depth - 1);
                c = p;
            } else {
                Button* b = new Button(200 + i, &image, &image, &image, &image);
                b->SetListener(this);
                b->SetToggle(Pick(0, 1));
                b->AddIcon(1, 1, &image);
                // Just one icon was added, yet the index runs from -1 to 2.
                b->SelectIcon(Pick(-1, 2));
                c = b;
            }
            c->SetX(Pick(0, 150));
            c->SetY(Pick(0, 150));
            c->SetWidth(Pick(0, 80));
            c->SetHeight(Pick(0, 80));
            panel->AddChild(c);
            all.push_back(c);
        }
    }

    void Step() {
        int x = Pick(-10, 330), y = Pick(-10, 330);
        switch (Pick(0, 14)) {
            case 0: case 1: case 2: gui.OnMouseMove(x, y); break;
            case 3: gui.OnMouseDown(x, y, Pick(0, 3)); break;
            case 4: gui.OnMouseUp(x, y, Pick(0, 3)); break;
            case 5: case 6: gui.OnKeyDown(kScanTab); break;
            case 7: gui.OnKeyDown(Pick(0, 1) ? kScanLeftShift : kScanEnter); break;
            case 8: gui.OnKeyUp(Pick(0, 1) ? kScanLeftShift : kScanEnter); break;
            case 9: gui.OnChar(Pick(0, 255)); break;
            case 10: {
                // The list must not be empty, or Pick would get a high bound of -1. The test adds
                // the screen to it, and Forget never removes that.
                Control* c = all[Pick(0, int(all.size()) - 1)];
                switch (Pick(0, 2)) {
                    case 0: c->SetVisible(Pick(0, 1), 1); break;
                    case 1: c->SetEnabled(Pick(0, 1)); break;
                    case 2: c->SetFocusable(Pick(0, 1)); break;
                }
                break;
            }
            case 11:
                // The control may belong to the dialog or be the screen itself, so the call also
                // gets targets that are not among the screen's children.
                if (Pick(0, 1)) static_cast<Panel*>(screen)->SetFocusChild(all[Pick(0, int(all.size()) - 1)]);
                break;
            case 12:
                if (gui.GetDialog()) gui.CloseDialog();
                else if (dialog) gui.SetDialog(dialog);
                break;
            case 13: ReplaceDialog(); break;
            case 14: {
                RecordingGraphics g;
                gui.Draw(&g);
                break;
            }
        }
    }

    // The order matters: the manager gets the new layer before the old one dies, and Forget climbs
    // the parent links of the old controls, which must still be alive.
    void ReplaceDialog() {
        Dialog* fresh = MakeLayer(Pick(0, 100), Pick(0, 100), Pick(20, 200), Pick(20, 200));
        if (gui.GetDialog()) gui.SetDialog(fresh);
        Forget(dialog);
        delete dialog;
        dialog = fresh;
    }

    // Drops the controls of a deleted layer from the pick list.
    void Forget(Panel* layer) {
        std::vector<Control*> kept;
        for (Control* c : all) {
            Control* up = c;
            while (up->GetParent()) up = up->GetParent();
            if (up != layer) kept.push_back(c);
        }
        all.swap(kept);
    }

    void MaybeCloseDialog() {
        if (Pick(0, 3) == 0 && gui.GetDialog()) gui.CloseDialog();
    }

    // Both ends are included, and lo must not exceed hi.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::mt19937 rng;
    FakeImage image;
    GuiManager gui;
    Dialog* screen = nullptr;
    Dialog* dialog = nullptr;
    std::vector<Control*> all;
};

TEST(GuiRandom, SurvivesLongRandomRuns) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RandomGui r(seed);
        r.screen = r.MakeLayer(0, 0, 320, 320);
        r.dialog = r.MakeLayer(50, 50, 150, 150);
        r.all.push_back(r.screen);
        r.gui.SetScreen(r.screen);
        r.gui.SetDialog(r.dialog);
        for (int i = 0; i < 3000; ++i) r.Step();
        // The manager lets go of both layers before they are deleted; the test, not the manager,
        // deletes them.
        r.gui.CloseDialog();
        r.gui.CloseScreen();
        delete r.dialog;
        delete r.screen;
    }
}

}  // namespace
