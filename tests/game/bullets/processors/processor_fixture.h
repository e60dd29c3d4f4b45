// A battle for the processor kinds: the bullets' fixture (archive in memory,
// Engine, the battle's avatar list), avatars standing on a flat ground at
// row 400, an effect catalogue whose row 1 is a drift effect (it keeps the
// spawn point), and an ability catalogue whose abilities 3 and 7 give mana.
#ifndef ZARKEL_TESTS_PROCESSORS_PROCESSOR_FIXTURE_H
#define ZARKEL_TESTS_PROCESSORS_PROCESSOR_FIXTURE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/bullets/bullets/bullet_fixture.h"
#include "game/effects/effect_drift.h"
#include "support/ability_table.h"

class ProcessorFixture : public BulletFixture {
protected:
    static constexpr int kGround = 400;  // first solid row

    void SetUp() override {
        BulletFixture::SetUp();
        MakeTerrain([](int, int y) { return y >= kGround; });
        // Abilities 3 and 7 give their target 1 and 2 mana; the others nothing.
        for (int id = 0; id < 8; id++) abilities.Set(id, kAbilityCast, -1);
        abilities.Set(3, kAbilityCast, 1, 1, 0, 1, 0);
        abilities.Set(7, kAbilityCast, 1, 1, 0, 2, 0);
        cat.movements.push_back({1, "flat"});
        archive.AddValues("flat", {0, 0});
        // Effect rows: 0 inert, 1 drift (no frames; keeps x, y).
        DataWriter fx(DataForm::Text);
        fx.U16(2);
        fx.U16(2);
        fx.String("-");
        fx.U16(5);
        fx.String("drift");
        archive.Add("e-data/effect", fx);
        DataWriter drift(DataForm::Text);
        drift.U16(0);
        drift.U16(0);
        drift.U16(8);
        for (int i = 0; i < 8; i++) i < 2 ? drift.U32(0) : drift.S32(0);
        archive.Add("drift", drift);
        effects.Load();
        engine->effects = &effects;
        engine->bullets = &manager;
    }
    void TearDown() override {
        engine->effects = nullptr;
        BulletFixture::TearDown();
    }

    // Adds processor rows (kind, file with these u16 values in the text
    // form unless said) and one definition per row: definition 0 is a plain child with
    // the null processor, definition r the parent of processor row r.
    void Load(const std::vector<std::pair<int, std::vector<int>>>& rows, DataForm form = DataForm::Text) {
        for (size_t r = 0; r < rows.size(); r++) {
            std::string file = "proc" + std::to_string(r + 1);
            cat.processors.push_back({rows[r].first, file});
            DataWriter w(form);
            for (int v : rows[r].second) w.U16(static_cast<uint16_t>(v));
            archive.Add(file, w);
        }
        cat.definitions.push_back({0, 1, 0, 0, 2, 7, 1, -1, -1});
        for (size_t r = 1; r <= rows.size(); r++) {
            cat.definitions.push_back({0, 1, 0, static_cast<int>(r), 3, 8, 1, -1, -1});
        }
        cat.WriteTo(archive.files);
        manager.Load();
    }

    // A bullet of `definition` at (px, py) with velocity (vx, vy) that has
    // just made its hit of `kind`.
    Bullet* Hit(int definition, Avatar* owner, int kind, int px, int py, int vx = 0, int vy = 256) {
        Bullet* b = manager.CreateBullet(owner, definition, px, py, vx, vy);
        b->hits = 1;
        b->hitKind = kind;
        b->processor->Process(b);
        return b;
    }

    // Spawn points of the drift effects, oldest first.
    std::vector<std::pair<int, int>> DriftPoints() const {
        std::vector<std::pair<int, int>> points;
        for (int i = 0; i < effects.Count(); i++) {
            if (auto* d = dynamic_cast<DriftEffect*>(effects.Get(i))) points.push_back({d->x, d->y});
        }
        return points;
    }

    BulletCatalogues cat;
    EffectManager effects;
    BulletManager manager;
    AbilityTable abilities{8};  // installed as g_abilityManager
};

#endif
