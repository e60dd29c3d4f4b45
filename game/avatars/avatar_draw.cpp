// Drawing one avatar: the body rotated with the ground, then for the living
// the hit-point bar, the name and the row of status icons.
#include "game/avatars/avatar.h"
#include "library/geometry.h"
#include "library/graphics.h"

namespace {

constexpr uint32 kWhite = 0xFFFFFF;
constexpr uint32 kBlack = 0x000000;
constexpr uint32 kRed = 0xFF0000;
constexpr int kBarWidth = 30;  // inner width of the hit-point bar
constexpr uint32 kNameFlags = 0x11;
constexpr uint32 kMirrored = 4;
constexpr int kIconRise = 32;  // icons' top above the head point
constexpr int kIconGap = 2;
// Feet farther than this outside the 800 x 600 screen draw nothing.
constexpr int kMargin = 128;

}  // namespace

void Avatar::Draw(Graphics* g, int ox, int oy) {
    int sx = x + ox, sy = y + oy;
    if (!(sx > -kMargin && sx < 800 + kMargin && sy > -kMargin && sy < 600 + kMargin)) return;
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (!g2) return;
    g2->SetColor(kWhite);
    if (Image* body = sprites.CurrentImage()) {
        // The frames face left with the feet at (64, 115).
        g2->DrawRotateImage(body, Rect(0, 0, body->GetWidth(), body->GetHeight()), Point(sx, sy), Point(64, 115),
                            facing.GetLocal(), facing.FacesLeft() ? 0 : kMirrored);
    }
    if (state != kStateDead) {
        g2->SetColor(kWhite);
        g2->DrawRect(Rect(sx - 15, sy + 2, kBarWidth + 1, 4));
        g2->SetColor(kBlack);
        g2->FillRect(Rect(sx - 14, sy + 3, kBarWidth, 3));
        g2->SetColor(kRed);
        // A profile without hit points shows an empty bar.
        int fill = profile.maxHp > 0 ? static_cast<int>(static_cast<int64>(hp) * kBarWidth / profile.maxHp) : 0;
        g2->FillRect(Rect(sx - 14, sy + 3, fill, 3));
        g2->SetColor(kWhite);
        if (g_uiFont) g2->SetFont(g_uiFont);
        g2->DrawString(profile.name, Point(sx, sy + 6), kNameFlags);

        int rowWidth = 0;
        for (int k = 0; k < kStatusImages; k++) {
            if (HasStatus(k) && statusImages[k]) rowWidth += statusImages[k]->GetWidth() + kIconGap;
        }
        int ix = GetAimOriginX() - rowWidth / 2 + ox;
        int iy = GetAimOriginY() - kIconRise + oy;
        for (int k = 0; k < kStatusImages; k++) {
            if (!HasStatus(k) || !statusImages[k]) continue;
            g2->DrawImage(statusImages[k], Point(ix, iy), 0);
            ix += statusImages[k]->GetWidth() + kIconGap;
        }
    }
    g->UnacquireGraphics2D();
}
