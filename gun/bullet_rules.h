#pragma once

// The rules of the bullet editor, without a window: what the user may type or step into a
// bullet's X, Y and delay, how many bullets a gun shows, and the path the aim takes while the
// pattern plays. The gun page keeps one GunEditor for the gun on screen:
//
//   GunEditor editor;
//   editor.Load(library, index);                 // a locked gun loads as an empty editor
//   editor.Step(row, BulletField::kX, +1);       // a "+" pressed
//   editor.Commit(row, BulletField::kDelay, 5);  // typed 5, stored 10
//   if (editor.WriteBack(*library[index])) ...   // then save the library

#include "config/record_list.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace clicksmith {

enum class BulletField { kX, kY, kDelay };

inline constexpr int kMinBulletMove = -127;
inline constexpr int kMaxBulletMove = 127;
inline constexpr int kMinBulletDelayMs = 10;
inline constexpr int kMaxBulletDelayMs = 1270;
// The delay's step button goes below the typed minimum, but never to zero.
inline constexpr int kMinSteppedDelayMs = 1;

// A typed value as stored when the edit loses focus: X and Y within -127..127, the delay within
// 10..1270.
int ClampTypedValue(BulletField field, int64_t typed);

// A step of one (`direction` +1 or -1) from `start`. The delay stops at 1 going down. X and Y
// stop at -127 and 127 and the delay at 1270 going up: beyond them the mouse's byte would wrap
// and the aim would jump the other way.
int StepValue(BulletField field, int start, int direction);

// What an X or Y edit shows while the user types: only digits and minus signs are kept, and a
// value beyond -127..127 shows as the limit. Nothing is stored until the edit loses focus.
QString FilterBulletMoveText(QStringView typed);

// How many of a gun's 30 slots it uses: its `bullet_count`, bounded by the slots.
int ShownBulletCount(const GunRecord& gun);

// One bullet on the aim path: where the aim stands after it (the moves summed from the first
// bullet) and when it has been played (the delays summed).
struct AimPoint {
    int x = 0;
    int y = 0;
    int time_ms = 0;
};
std::vector<AimPoint> AimPath(const GunBullet* bullets, int count);

// The gun loaded into the page's editor: its working copy of the bullet count and the 30 bullets.
class GunEditor {
public:
    GunEditor() { Clear(); }

    // Nothing loaded: no bullets shown, X and Y 0, delays 10.
    void Clear();
    // The gun at `index`; -1, an index past the end or a folder record clears. A locked gun is
    // current (it can be renamed, exported, deleted) but shows as the empty editor.
    void Load(const GunLibrary& library, int index);

    int current() const { return m_current; }
    bool locked() const { return m_locked; }
    // Whether edits reach a gun: one is loaded and it is not locked.
    bool editable() const { return m_current >= 0 && !m_locked; }
    int bulletCount() const { return m_count; }
    const std::array<GunBullet, kMaxGunBullets>& bullets() const { return m_bullets; }
    int Value(int row, BulletField field) const;

    // 1..30; anything else is ignored. Bullets past the count keep their values.
    bool SetBulletCount(int count);
    // Both return the stored value, or the value unchanged for a row out of range.
    int Step(int row, BulletField field, int direction);
    int Commit(int row, BulletField field, int64_t typed);

    // The bullet count and the bullets into `gun`, when the editor holds an unlocked gun.
    bool WriteBack(GunRecord& gun) const;

    std::vector<AimPoint> Path() const { return AimPath(m_bullets.data(), m_count); }

private:
    void Set(int row, BulletField field, int value);

    int m_current = -1;
    bool m_locked = false;
    int m_count = 0;
    std::array<GunBullet, kMaxGunBullets> m_bullets{};
};

} // namespace clicksmith
