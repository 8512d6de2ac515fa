/*
 * Defines once, as a template, how an authored pair exposes its key and value, and instantiates
 * that for the listed value types.
 */
#include "core/assets/DictionaryData.h"

#include "platform/core/DataAsset.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers {

template <class T>
void DictionaryData<T>::Reflect(Platform::TypeBuilder<DictionaryData<T>>& t) {
    t.Field("key", &DictionaryData::key).Field("value", &DictionaryData::value);
}

// The kinds the asset tables hold.
template struct DictionaryData<Platform::AssetRef<Platform::DataAsset>>;
// Another value type needs its own line here, or its Reflect fails to link.
template struct DictionaryData<Platform::TemplateRef>;

}  // namespace Zo::Managers
