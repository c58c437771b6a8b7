#pragma once

// A list of heap records owned by the list: records never move while they are in it, so a page
// may hold a pointer to the active one. The folder/item name checks serve both libraries, whose
// records keep the folder name at offset 0 and the item name at offset 100.

#include "names.h"
#include "records.h"

#include <memory>
#include <vector>

namespace clicksmith {

template <class Record>
using RecordList = std::vector<std::unique_ptr<Record>>;

using ProfileList = RecordList<ProfileRecord>;
using MacroLibrary = RecordList<MacroRecord>;
using GunLibrary = RecordList<GunRecord>;

inline const NameField& ItemName(const MacroRecord& r) {
    return r.macro_name;
}
inline const NameField& ItemName(const GunRecord& r) {
    return r.gun_name;
}

// A zeroed record on the heap.
template <class Record>
std::unique_ptr<Record> NewZeroedRecord() {
    return std::make_unique<Record>(Record{});
}

template <class Record>
const Record* RecordAt(const RecordList<Record>& list, int index) {
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

// True when any record, folder or item, carries this folder name (ignoring case).
template <class Record>
bool FolderNameInUse(const RecordList<Record>& library, QStringView name) {
    for (const auto& r : library)
        if (NameEquals(r->folder_name, name))
            return true;
    return false;
}

// True when a record carries both this folder name and this item name (ignoring case).
template <class Record>
bool ItemNameInUse(const RecordList<Record>& library, QStringView folder, QStringView name) {
    for (const auto& r : library)
        if (NameEquals(r->folder_name, folder) && NameEquals(ItemName(*r), name))
            return true;
    return false;
}

} // namespace clicksmith
