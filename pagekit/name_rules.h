#pragma once

// The checks of the name dialog, without its window: a folder or item name must not be empty and
// must not be taken in the library; typing the current name again changes nothing. One set of
// rules serves the macro and the gun library.
//
//   NameRules rules(NameMode::kRenameItem, "Fps", "Reload", NameLookup::Of(macros));
//   switch (rules.check(typed)) { case NameVerdict::kAccepted: use rules.accepted(typed); ... }

#include "config/names.h"
#include "config/record_list.h"

#include <QString>

#include <functional>

namespace clicksmith {

// The dialog's `mode` as the pages set it.
enum class NameMode { kAddFolder = 0, kAddItem = 1, kRenameFolder = 2, kRenameItem = 3 };

enum class NameVerdict {
    kUnchanged,   // the initial name again (any case), or nothing typed when adding: close with 0
    kEmpty,       // "no_name_text"
    kItemInUse,   // "same_macro_text"
    kFolderInUse, // "same_macro_dir_text"
    kAccepted,
};

// The language key of the message that explains a refusal; nullptr when there is none to show.
const char* NameRefusalTextKey(NameVerdict verdict);

inline bool IsFolderMode(NameMode mode) {
    return mode == NameMode::kAddFolder || mode == NameMode::kRenameFolder;
}

// Whether a name is taken, asked of a library of either kind.
struct NameLookup {
    std::function<bool(QStringView name)> folderInUse;
    std::function<bool(QStringView folder, QStringView name)> itemInUse;

    // The library must outlive the lookup.
    template <class Record>
    static NameLookup Of(const RecordList<Record>& library) {
        return {[&library](QStringView name) { return FolderNameInUse(library, name); },
                [&library](QStringView folder, QStringView name) {
                    return ItemNameInUse(library, folder, name);
                }};
    }
};

class NameRules {
public:
    // `folder`: the item's folder (item modes); `initial`: the current name (rename modes).
    NameRules(NameMode mode, QString folder, QString initial, NameLookup lookup)
        : m_mode(mode), m_folder(std::move(folder)), m_initial(std::move(initial)),
          m_lookup(std::move(lookup)) {}

    NameMode mode() const { return m_mode; }
    const QString& folder() const { return m_folder; }
    const QString& initial() const { return m_initial; }

    // The name as it would be stored: without the blanks around it (they would make two names
    // that look the same in a list), cut to what a name field holds.
    static QString accepted(const QString& typed) { return FitName(typed.trimmed()); }

    NameVerdict check(const QString& typed) const {
        const QString name = accepted(typed);
        if (NamesEqual(name, m_initial))
            return NameVerdict::kUnchanged;
        if (name.isEmpty())
            return NameVerdict::kEmpty;
        if (IsFolderMode(m_mode)) {
            if (m_lookup.folderInUse && m_lookup.folderInUse(name))
                return NameVerdict::kFolderInUse;
        } else if (m_lookup.itemInUse && m_lookup.itemInUse(m_folder, name)) {
            return NameVerdict::kItemInUse;
        }
        return NameVerdict::kAccepted;
    }

private:
    NameMode m_mode;
    QString m_folder;
    QString m_initial;
    NameLookup m_lookup;
};

inline const char* NameRefusalTextKey(NameVerdict verdict) {
    switch (verdict) {
    case NameVerdict::kEmpty:
        return "no_name_text";
    case NameVerdict::kItemInUse:
        return "same_macro_text";
    case NameVerdict::kFolderInUse:
        return "same_macro_dir_text";
    case NameVerdict::kUnchanged:
    case NameVerdict::kAccepted:
        break;
    }
    return nullptr;
}

} // namespace clicksmith
