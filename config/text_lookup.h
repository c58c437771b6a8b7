#pragma once

// Language texts by key, as the configuration core needs them without the user interface: the UI
// passes its language file in, tests and the command-line tool use the built-in texts.

#include <QString>

namespace clicksmith {

class TextLookup {
public:
    virtual ~TextLookup() = default;
    // The text of a language key; empty when the language has none.
    virtual QString text(const QString& key) const = 0;
};

// The few texts the core cannot do without, in English.
class BuiltInTexts final : public TextLookup {
public:
    QString text(const QString& key) const override {
        if (key == QLatin1String("profile_text"))
            return QStringLiteral("Profile");
        return {};
    }
};

} // namespace clicksmith
