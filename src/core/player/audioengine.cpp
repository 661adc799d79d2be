/*
 * Keeps one process-wide engine factory; CreateAudioEngine uses it when set, otherwise a soundless
 * TNullAudioEngine.
 */
#include "audioengine.h"

#include "nullaudioengine.h"

namespace app {

namespace {

TAudioEngineFactory& Factory() {
  static TAudioEngineFactory factory;
  return factory;
}

}  // namespace

void SetAudioEngineFactory(TAudioEngineFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TAudioEngine> CreateAudioEngine() {
  if (Factory()) return Factory()();
  return std::make_unique<TNullAudioEngine>();
}

}  // namespace app
