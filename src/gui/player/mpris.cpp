#include "mpris.h"

// Stand-in until the service is built.
namespace app {
TMprisService::TMprisService(TMprisControl control, QObject* parent)
    : QObject(parent), Control_(std::move(control)), Bus_(QStringLiteral("none")) {}
TMprisService::~TMprisService() = default;
bool TMprisService::Register(QDBusConnection) { return false; }
void TMprisService::NotifyChanged() {}
}  // namespace app
