#pragma once

#include "app/player/LiveSessionObject.h"
#include "tests/core/session/LiveSessionSupport.h"

#include <QDebug>
#include <QMetaProperty>
#include <QSignalSpy>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Readable failure messages for the values the object hands out.
inline void PrintTo(const QVariant& value, std::ostream* out) {
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toStdString();
}
inline void PrintTo(const QString& text, std::ostream* out) {
    PrintTo(QVariant(text), out);
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    PrintTo(QVariant(texts), out);
}

namespace ondrel::test {

// Counts the change signals of every property of an object from the moment it is made.
class ChangeCounts {
public:
    explicit ChangeCounts(const QObject& object) {
        const QMetaObject& meta = *object.metaObject();
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            spies_.emplace(property.name(), std::make_unique<QSignalSpy>(&object, property.notifySignal()));
        }
    }

    // The properties whose signal fired.
    std::set<std::string> fired() const {
        std::set<std::string> names;
        for (const auto& [name, spy] : spies_)
            if (spy->count() > 0) names.insert(name);
        return names;
    }
    // How often each property's signal fired, for those that did not fire exactly once.
    std::map<std::string, qsizetype> notOnce() const {
        std::map<std::string, qsizetype> out;
        for (const auto& [name, spy] : spies_)
            if (spy->count() != 1) out.emplace(name, spy->count());
        return out;
    }
    qsizetype count(const std::string& name) const { return spies_.at(name)->count(); }
    size_t properties() const { return spies_.size(); }

private:
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

// The part of a value a dotted path names: map keys and list indices ("next.now.title",
// "0.name"); an empty path is the value itself.
inline QVariant at(QVariant value, const std::string& path) {
    size_t from = 0;
    while (!path.empty() && from <= path.size()) {
        const size_t dot = std::min(path.find('.', from), path.size());
        const QString part = QString::fromStdString(path.substr(from, dot - from));
        bool index = false;
        const int row = part.toInt(&index);
        if (index) {
            const QVariantList list = value.toList();
            value = row < list.size() ? list[row] : QVariant();
        } else {
            value = value.toMap().value(part);
        }
        from = dot + 1;
    }
    return value;
}

// Every property of an object by name.
inline std::map<std::string, QVariant> propertiesOf(const QObject& object) {
    std::map<std::string, QVariant> out;
    const QMetaObject& meta = *object.metaObject();
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        out.emplace(meta.property(i).name(), meta.property(i).read(&object));
    return out;
}

// A live session over the scripted engine and the object that follows it, with the channels
// its play command was given.
class LiveSessionObjectTest : public LiveSessionTest {
protected:
    LiveSessionObjectTest() {
        storeChannels({first, second, third});
        session = make(first);
        pump();
    }

    // The catalog's copy of a test channel, as the session reads it.
    Channel stored(Channel c) const {
        c.playlistId = *playlist.id;
        return c;
    }

    const Channel first = channel("1", 1);
    const Channel second = channel("2", 2);
    const Channel third = channel("3", 3);
    std::shared_ptr<LiveSession> session;
    std::vector<Channel> played;
    LiveSessionObject object{[this](const Channel& c) { played.push_back(c); }};
};

} // namespace ondrel::test
