/*
 * Implements the class registry and the dictionary walk of the object mapping. Classes are kept by
 * name in one process-wide map under a mutex. makeObject copies the factory out and calls it after
 * the lock is released, so a factory may look up classes itself. parseWithDic visits each entry,
 * finds the object's own declared property, and by the value's kind makes a nested object, builds
 * a list or sets a plain value. It recurses through setJsonDataWithDic with the depth one higher.
 */
#include "core/kit/json_mapping.h"

#include <map>
#include <mutex>

namespace shebao {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, KWZJsonKvcClass::Factory> factories;
};

Registry& registry() {
    // Allocated once and never freed, so it outlives static destruction. Registrations made from
    // other static initialisers reach it whatever their order.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

bool KWZJsonKvcClass::registerClass(const std::string& name, Factory make) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Registering a name again replaces its factory.
    r.factories[name] = std::move(make);
    return true;
}

std::shared_ptr<KWZJsonKvcClass> KWZJsonKvcClass::makeObject(const std::string& name) {
    Factory make;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(name);
        if (it == r.factories.end()) return nullptr;
        make = it->second;
    }
    // An empty factory gives null, just as an unknown name does.
    return make ? make() : nullptr;
}

const KWZProperty* KWZJsonKvcClass::ownProperty(const std::string& name) const {
    // A linear search in declared order; if a name is repeated, the first entry wins.
    for (const auto& p : declaredProperties()) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

bool KWZJsonKvcClass::isSelfClassProperty(const std::string& name) const { return ownProperty(name) != nullptr; }

std::optional<std::string> KWZJsonKvcClass::getPropertyType(const std::string& name,
                                                            const KWZJsonKvcClass& fatherObj) const {
    // The model's hook comes first. Otherwise a text property yields "String", an object property
    // its class, a dictionary "Dictionary", and a list none.
    if (auto changed = changePropertyType(name)) return changed;
    const KWZProperty* p = fatherObj.ownProperty(name);
    if (!p || p->className.empty() || p->kind == KWZPropertyKind::List) return std::nullopt;
    return p->className;
}

bool KWZJsonKvcClass::setJsonDataWithDic(const nlohmann::ordered_json& value) { return setJsonDataWithDic(value, 0); }

bool KWZJsonKvcClass::setJsonDataWithDic(const nlohmann::ordered_json& value, int depth) {
    if (!value.is_object()) return false;
    return parseWithDic(value, depth);
}

bool KWZJsonKvcClass::parseWithDic(const nlohmann::ordered_json& dic) { return parseWithDic(dic, 0); }

bool KWZJsonKvcClass::parseWithDic(const nlohmann::ordered_json& dic, int depth) {
    // Anything that is not a dictionary is ignored, and the answer is still true.
    if (!dic.is_object()) return true;
    for (const auto& [key, v] : dic.items()) {
        // A null entry leaves the member as it was.
        if (v.is_null()) continue;
        const KWZProperty* property = ownProperty(key);
        if (v.is_object()) {
            auto c = getPropertyType(key, *this);
            if (!c || depth >= kMaxDepth) continue;
            // A dictionary property finds no registered class named "Dictionary", so its setValue
            // copies the dictionary. A nested object whose class the member cannot hold is dropped
            // by setObject's cast.
            if (auto object = makeObject(*c)) {
                // Only a declared property of a fitting class takes it.
                if (property && property->setObject) {
                    object->setJsonDataWithDic(v, depth + 1);
                    property->setObject(*this, std::move(object));
                }
            } else if (property && property->kind == KWZPropertyKind::Dictionary) {
                property->setValue(*this, v);
            }
            continue;
        }
        if (v.is_array()) {
            auto c = getPropertyType(key, *this);
            if (!property || !property->setList) continue;
            KWZJsonList list;
            // With an element class, only elements that are dictionaries of a known class become
            // objects, and the rest are dropped. At the depth limit the list is set empty. Without
            // an element class, the raw values are copied.
            if (c) {
                if (depth < kMaxDepth) {
                    for (const auto& element : v) {
                        auto object = makeObject(*c);
                        if (object && object->setJsonDataWithDic(element, depth + 1)) list.objects.push_back(object);
                    }
                }
            } else {
                list.values = v;
            }
            property->setList(*this, std::move(list));
            continue;
        }
        // Text and scalar values end here; if setValue refuses a value, the member keeps its old
        // value.
        if (property && property->setValue) property->setValue(*this, v);
    }
    return true;
}

}  // namespace shebao
