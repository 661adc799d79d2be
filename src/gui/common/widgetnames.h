#pragma once
// Every control the windows build gets its design name, so that tests find it.

#include <QString>

namespace app {

// `widget` with the object name `name`, for building a window in one expression.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace app
