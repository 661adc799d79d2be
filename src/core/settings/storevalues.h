#pragma once
// How the settings groups read and write their values in the store: one overload per
// kind of value, a table of a group's values by name, and the window bounds several
// groups keep under the same names. Only the groups' own files include this.

#include <optional>
#include <variant>

#include <QString>
#include <QStringList>

#include "mainsettings.h"
#include "registryext.h"

namespace app::storevalues {

inline QString N(const char* name) { return QString::fromLatin1(name); }

// One value of the store of each kind a group holds. A read leaves the target as it is
// when the value is missing; an optional value is written only when it is set.
inline void ReadValue(const TRegistryExt& store, const QString& name, bool& target) {
  target = store.ReadBool(name, target);
}
inline void ReadValue(const TRegistryExt& store, const QString& name, int& target) {
  target = store.ReadInteger(name, target);
}
inline void ReadValue(const TRegistryExt& store, const QString& name, TColorValue& target) {
  target = store.ReadColor(name, target);
}
inline void ReadValue(const TRegistryExt& store, const QString& name, QString& target) {
  target = store.ReadString(name, target);
}
// A missing list reads as an empty one.
inline void ReadValue(const TRegistryExt& store, const QString& name, QStringList& target) {
  target = store.ReadStringList(name);
}
template <class T>
void ReadValue(const TRegistryExt& store, const QString& name, std::optional<T>& target) {
  if (!store.ValueExists(name)) return;
  T value{};
  ReadValue(store, name, value);
  target = value;
}

inline void WriteValue(TRegistryExt& store, const QString& name, bool value) { store.WriteBool(name, value); }
inline void WriteValue(TRegistryExt& store, const QString& name, int value) { store.WriteInteger(name, value); }
inline void WriteValue(TRegistryExt& store, const QString& name, TColorValue value) { store.WriteColor(name, value); }
inline void WriteValue(TRegistryExt& store, const QString& name, const QString& value) {
  store.WriteString(name, value);
}
inline void WriteValue(TRegistryExt& store, const QString& name, const QStringList& value) {
  store.WriteStringList(name, value);
}
template <class T>
void WriteValue(TRegistryExt& store, const QString& name, const std::optional<T>& value) {
  if (value) WriteValue(store, name, *value);
}

// A group's plain values by their names in the store: Read and Write walk the same
// table, so a value cannot be read under one name and written under another.
template <class TGroup>
struct TValue {
  const char* Name;
  std::variant<bool TGroup::*, int TGroup::*, TColorValue TGroup::*, QString TGroup::*, QStringList TGroup::*,
               std::optional<int> TGroup::*, std::optional<bool> TGroup::*, std::optional<TColorValue> TGroup::*>
      Member;
};

// Opens `section` and reads or writes the values of the table there.
template <class TGroup, size_t Count>
void ReadValues(TRegistryExt& store, const QString& section, TGroup& group, const TValue<TGroup> (&values)[Count]) {
  store.OpenKey(section);
  for (const TValue<TGroup>& value : values)
    std::visit([&](auto member) { ReadValue(store, N(value.Name), group.*member); }, value.Member);
}

template <class TGroup, size_t Count>
void WriteValues(TRegistryExt& store, const QString& section, const TGroup& group,
                 const TValue<TGroup> (&values)[Count]) {
  store.OpenKey(section);
  for (const TValue<TGroup>& value : values)
    std::visit([&](auto member) { WriteValue(store, N(value.Name), group.*member); }, value.Member);
}

// A window's bounds in the section open: WindowMaximized, WindowPosX, WindowPosY,
// WindowWidth, WindowHeight. A part not set is left as the store has it.
inline void ReadPlacement(const TRegistryExt& store, TWindowPlacement& window) {
  ReadValue(store, QStringLiteral("WindowMaximized"), window.Maximized);
  ReadValue(store, QStringLiteral("WindowPosX"), window.Left);
  ReadValue(store, QStringLiteral("WindowPosY"), window.Top);
  ReadValue(store, QStringLiteral("WindowWidth"), window.Width);
  ReadValue(store, QStringLiteral("WindowHeight"), window.Height);
}
inline void WritePlacement(TRegistryExt& store, const TWindowPlacement& window) {
  WriteValue(store, QStringLiteral("WindowMaximized"), window.Maximized);
  WriteValue(store, QStringLiteral("WindowPosX"), window.Left);
  WriteValue(store, QStringLiteral("WindowPosY"), window.Top);
  WriteValue(store, QStringLiteral("WindowWidth"), window.Width);
  WriteValue(store, QStringLiteral("WindowHeight"), window.Height);
}

}  // namespace app::storevalues
