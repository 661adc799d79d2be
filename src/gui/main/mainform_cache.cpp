// The tag cache of the window's loads: a folder opened before shows from it without
// opening its files again. The settings turn it on or off and bound its size; the cache
// is never the only copy of anything, so closing or turning it off loses nothing.

#include <QLabel>

#include "langcatalogue.h"
#include "mainform.h"
#include "tagcache.h"

namespace app {

namespace {

// The database's room per entry, log included, rounded up: the size limit in megabytes
// becomes a number of entries.
constexpr int64_t kBytesPerEntry = 512;

}  // namespace

void TMainForm::ApplyTagCache() {
  if (!Settings_.UseTagCache) {
    Work_.SetCache(nullptr);
    TagCache_.reset();
    TagCacheLimit_ = 0;
  } else if (!TagCache_ || TagCacheLimit_ != Settings_.TagCacheLimit) {
    Work_.SetCache(nullptr);
    TagCache_.reset();  // its waiting rows are written before another opens the file
    TTagCacheOptions options;
    options.MaxEntries = int64_t(Settings_.TagCacheLimit) * 1024 * 1024 / kBytesPerEntry;
    TagCache_ = std::make_unique<TTagCache>(TTagCache::DefaultPath(), options);
    TagCacheLimit_ = Settings_.TagCacheLimit;
    Work_.SetCache(TagCache_.get());
  }
  ShowTagCacheStatus();
}

void TMainForm::ShowTagCacheStatus() {
  if (!StatusCache_) return;
  const QString text = TagCache_ ? TagCache_->Status(LangResource_.Message(kMessageCacheOff),
                                                     LangResource_.Message(kMessageCacheDamaged),
                                                     LangResource_.Message(kMessageCacheForeign))
                                  : QString();
  StatusCache_->setText(text);
  StatusCache_->setToolTip(text);
  StatusCache_->setAccessibleName(text);
  StatusCache_->setVisible(!text.isEmpty());
}

}  // namespace app
