// The window tests run under the offscreen platform with the program's own application
// object, so an exception escaping a slot reaches the error box as in the program.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "application.h"

int main(int argc, char** argv) {
  // Test discovery at build time runs this too, without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).exists()) {
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  testing::InitGoogleTest(&argc, argv);
  app::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
