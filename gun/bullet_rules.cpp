/*
 * Implements the bullet editor's rules. The free functions clamp typed and stepped values into the
 * ranges the mouse takes, and sum bullets into an aim path. GunEditor holds a working copy of one
 * gun: Load copies it in (nothing for a locked gun), Step and Commit pass each edit through those
 * clamps, and WriteBack copies the count and every slot back out.
 */
#include "gun/bullet_rules.h"

#include "config/typed_number.h"

#include <algorithm>

namespace clicksmith {

// Clamping happens in 64 bits, so any typed number is accepted before it narrows to int. For
// example, a delay of 5 becomes 10 and 2000 becomes 1270, while an X of -300 becomes -127.
int ClampTypedValue(BulletField field, int64_t typed) {
    if (field == BulletField::kDelay)
        return int(std::clamp<int64_t>(typed, kMinBulletDelayMs, kMaxBulletDelayMs));
    return int(std::clamp<int64_t>(typed, kMinBulletMove, kMaxBulletMove));
}

int StepValue(BulletField field, int start, int direction) {
    // The value is widened before adding one so the step cannot overflow int. The delay's floor
    // here is 1, not the typed minimum of 10, so a delay of 10 stepped down gives 9.
    const int64_t next = int64_t(start) + (direction < 0 ? -1 : 1);
    if (field == BulletField::kDelay)
        return int(std::clamp<int64_t>(next, kMinSteppedDelayMs, kMaxBulletDelayMs));
    return int(std::clamp<int64_t>(next, kMinBulletMove, kMaxBulletMove));
}

QString FilterBulletMoveText(QStringView typed) {
    return FilterSignedDigits(typed, kMaxBulletMove);
}

int ShownBulletCount(const GunRecord& gun) {
    return std::min<int>(gun.bullet_count, kMaxGunBullets);
}

// The points are running sums. Bullets (5,0,20) then (3,-2,30) give the points (5,0,20) and
// (8,-2,50). The count is bounded first, so a negative count yields an empty path.
std::vector<AimPoint> AimPath(const GunBullet* bullets, int count) {
    std::vector<AimPoint> path;
    count = std::clamp(count, 0, kMaxGunBullets);
    path.reserve(size_t(count));
    AimPoint at;
    for (int i = 0; i < count; ++i) {
        at.x += bullets[i].move_x;
        at.y += bullets[i].move_y;
        at.time_ms += bullets[i].delay_ms;
        path.push_back(at);
    }
    return path;
}

void GunEditor::Clear() {
    m_current = -1;
    m_locked = false;
    m_count = 0;
    // Every slot is reset, not just the shown ones, so each slot holds X 0, Y 0 and a delay of 10
    // until a gun is copied in.
    for (GunBullet& b : m_bullets) {
        b = GunBullet{};
        b.delay_ms = kMinBulletDelayMs;
    }
}

void GunEditor::Load(const GunLibrary& library, int index) {
    // Clearing comes first, so a missing record or a folder record leaves the editor with
    // current() at -1.
    Clear();
    const GunRecord* gun = RecordAt(library, index);
    if (!gun || gun->is_folder != 0)
        return;
    m_current = index;
    // A locked gun's bullets are not the user's to see: not even the working copy holds them.
    m_locked = gun->locked != 0;
    if (m_locked)
        return;
    m_count = ShownBulletCount(*gun);
    // All slots are copied, including those past the count, so raising the count later shows the
    // gun's stored bullets rather than defaults.
    std::copy(std::begin(gun->bullets), std::end(gun->bullets), m_bullets.begin());
}

int GunEditor::Value(int row, BulletField field) const {
    if (row < 0 || row >= kMaxGunBullets)
        return 0;
    const GunBullet& b = m_bullets[size_t(row)];
    switch (field) {
    case BulletField::kX:
        return b.move_x;
    case BulletField::kY:
        return b.move_y;
    case BulletField::kDelay:
        return b.delay_ms;
    }
    return 0;
}

void GunEditor::Set(int row, BulletField field, int value) {
    // There is no row check here, because Step and Commit check the row before calling. The delay
    // narrows to 16 bits, and the clamps keep it within 1..1270.
    GunBullet& b = m_bullets[size_t(row)];
    switch (field) {
    case BulletField::kX:
        b.move_x = value;
        break;
    case BulletField::kY:
        b.move_y = value;
        break;
    case BulletField::kDelay:
        b.delay_ms = uint16_t(value);
        break;
    }
}

bool GunEditor::SetBulletCount(int count) {
    if (count < 1 || count > kMaxGunBullets)
        return false;
    m_count = count;
    return true;
}

int GunEditor::Step(int row, BulletField field, int direction) {
    if (row < 0 || row >= kMaxGunBullets)
        return 0;
    // The step starts from the working copy's current value, so repeated presses accumulate.
    const int value = StepValue(field, Value(row, field), direction);
    Set(row, field, value);
    return value;
}

int GunEditor::Commit(int row, BulletField field, int64_t typed) {
    if (row < 0 || row >= kMaxGunBullets)
        return 0;
    const int value = ClampTypedValue(field, typed);
    Set(row, field, value);
    return value;
}

bool GunEditor::WriteBack(GunRecord& gun) const {
    // WriteBack is refused when no gun is loaded, when the loaded gun is locked, or when the
    // target record is locked, so a locked gun's bullets are never overwritten.
    if (!editable() || gun.locked != 0)
        return false;
    gun.bullet_count = uint8_t(m_count);
    std::copy(m_bullets.begin(), m_bullets.end(), std::begin(gun.bullets));
    return true;
}

} // namespace clicksmith
