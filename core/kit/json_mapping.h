#pragma once
// Object mapping: fills a model object's declared properties from a decoded
// JSON dictionary, making nested model objects and lists of them by class
// name.
//
// A model class derives from KWZJsonKvcClass, registers itself by name, and
// lists the properties it declares itself (those of a base class are not in
// its list and are never filled):
//
//   class Phone : public KWZJsonKvcClass {
//   public:
//       std::string number;
//       long long kind = 0;
//       std::string className() const override { return "Phone"; }
//   protected:
//       const KWZPropertyList& declaredProperties() const override {
//           static const KWZPropertyList list = KWZProperties<Phone>()
//               .add("number", &Phone::number)
//               .add("kind", &Phone::kind);
//           return list;
//       }
//   };
//   static const bool registered = KWZJsonKvcClass::registerClass<Phone>("Phone");
//
// A property's declared type follows from its member: std::string is a text
// ("String"), a nested model is std::shared_ptr<Model> (its class name given
// at add()), nlohmann::ordered_json is a dictionary ("Dictionary"), and
// KWZJsonList is a list ("List"); long long, int, bool and double are
// scalars, which name no class. A list property names its element class
// through changePropertyType().

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace shebao {

class KWZJsonKvcClass;

// A list property: the model objects made from the list's dictionaries when
// the class names an element class, else a copy of the list's own values.
struct KWZJsonList {
    std::vector<std::shared_ptr<KWZJsonKvcClass>> objects;
    nlohmann::ordered_json values = nlohmann::ordered_json::array();

    // The objects that are of model class T.
    template <typename T>
    std::vector<std::shared_ptr<T>> as() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& o : objects) {
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        }
        return out;
    }
};

enum class KWZPropertyKind { Text, Object, Dictionary, List, Integer, Boolean, Floating };

struct KWZProperty {
    std::string name;
    KWZPropertyKind kind;
    // The declared class for Text, Object, Dictionary and List; empty for scalars.
    std::string className;
    // Sets the member from a value of the matching kind; answers false (and
    // sets nothing) when the value does not fit.
    std::function<bool(KWZJsonKvcClass&, const nlohmann::ordered_json&)> setValue;
    std::function<bool(KWZJsonKvcClass&, std::shared_ptr<KWZJsonKvcClass>)> setObject;
    std::function<bool(KWZJsonKvcClass&, KWZJsonList)> setList;
};

using KWZPropertyList = std::vector<KWZProperty>;

// Builds the property list of model class M, in declared order.
template <typename M>
class KWZProperties {
public:
    KWZProperties&& add(std::string name, std::string M::*member) &&;
    KWZProperties&& add(std::string name, long long M::*member) &&;
    KWZProperties&& add(std::string name, int M::*member) &&;
    KWZProperties&& add(std::string name, bool M::*member) &&;
    KWZProperties&& add(std::string name, double M::*member) &&;
    KWZProperties&& add(std::string name, nlohmann::ordered_json M::*member) &&;
    KWZProperties&& add(std::string name, KWZJsonList M::*member) &&;
    template <typename T>
    KWZProperties&& add(std::string name, std::shared_ptr<T> M::*member, std::string className) &&;

    operator KWZPropertyList() && { return std::move(list_); }

private:
    template <typename V>
    KWZProperties&& scalar(std::string name, V M::*member, KWZPropertyKind kind) &&;
    KWZPropertyList list_;
};

class KWZJsonKvcClass {
public:
    virtual ~KWZJsonKvcClass() = default;
    virtual std::string className() const = 0;

    // A dictionary is handed to parseWithDic and the answer is true;
    // anything else sets nothing and answers false.
    bool setJsonDataWithDic(const nlohmann::ordered_json& value);
    // Fills the declared properties from the dictionary's entries, in its
    // key order; always true.
    bool parseWithDic(const nlohmann::ordered_json& dic);

    // The class to make for the value under `name`: changePropertyType's
    // answer, else the declared class of `fatherObj`'s own property of that
    // name unless it is the list class; none for scalars and unknown names.
    std::optional<std::string> getPropertyType(const std::string& name, const KWZJsonKvcClass& fatherObj) const;
    // True when this object's own class declares a property `name`.
    bool isSelfClassProperty(const std::string& name) const;
    // The hook through which a model names the element class of a list
    // property, or replaces the class of a nested object. None by default.
    virtual std::optional<std::string> changePropertyType(const std::string& /*name*/) const { return std::nullopt; }

    // Model classes by name.
    using Factory = std::function<std::shared_ptr<KWZJsonKvcClass>()>;
    static bool registerClass(const std::string& name, Factory make);
    template <typename T>
    static bool registerClass(const std::string& name) {
        return registerClass(name, [] { return std::make_shared<T>(); });
    }
    // A new object of the model class `name`, or none when no such class is known.
    static std::shared_ptr<KWZJsonKvcClass> makeObject(const std::string& name);

    // Nested dictionaries deeper than this are not followed (hostile input
    // cannot exhaust the stack).
    static constexpr int kMaxDepth = 64;

protected:
    virtual const KWZPropertyList& declaredProperties() const = 0;

private:
    bool parseWithDic(const nlohmann::ordered_json& dic, int depth);
    bool setJsonDataWithDic(const nlohmann::ordered_json& value, int depth);
    const KWZProperty* ownProperty(const std::string& name) const;
};

// Implementation of the builder.

template <typename M>
template <typename V>
KWZProperties<M>&& KWZProperties<M>::scalar(std::string name, V M::*member, KWZPropertyKind kind) && {
    KWZProperty p{std::move(name), kind, {}, {}, {}, {}};
    p.setValue = [member, kind](KWZJsonKvcClass& object, const nlohmann::ordered_json& v) {
        auto& self = static_cast<M&>(object);
        double number;
        if (v.is_boolean()) {
            number = v.get<bool>() ? 1 : 0;
        } else if (v.is_number_integer() && kind != KWZPropertyKind::Floating) {
            // Exact for integers beyond a double's 53 bits.
            long long whole = v.is_number_unsigned()
                                  ? static_cast<long long>(std::min<std::uint64_t>(v.get<std::uint64_t>(), LLONG_MAX))
                                  : v.get<long long>();
            if constexpr (std::is_same_v<V, bool>) {
                self.*member = whole != 0;
            } else if constexpr (std::is_same_v<V, int>) {
                self.*member = static_cast<int>(std::clamp<long long>(whole, INT_MIN, INT_MAX));
            } else {
                self.*member = static_cast<V>(whole);
            }
            return true;
        } else if (v.is_number()) {
            number = v.get<double>();
        } else {
            return false;
        }
        if constexpr (std::is_same_v<V, bool>) {
            self.*member = number != 0;
        } else if constexpr (std::is_same_v<V, double>) {
            self.*member = number;
        } else {
            // Truncated toward zero, held within the member's range.
            // (The largest value as a double may lie just above it: compare
            // before converting.)
            double lo = static_cast<double>(std::numeric_limits<V>::min());
            double hi = static_cast<double>(std::numeric_limits<V>::max());
            if (number != number) {
                self.*member = V{0};
            } else if (number >= hi) {
                self.*member = std::numeric_limits<V>::max();
            } else if (number <= lo) {
                self.*member = std::numeric_limits<V>::min();
            } else {
                self.*member = static_cast<V>(number);
            }
        }
        return true;
    };
    list_.push_back(std::move(p));
    return std::move(*this);
}

template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, long long M::*member) && {
    return std::move(*this).scalar(std::move(name), member, KWZPropertyKind::Integer);
}
template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, int M::*member) && {
    return std::move(*this).scalar(std::move(name), member, KWZPropertyKind::Integer);
}
template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, bool M::*member) && {
    return std::move(*this).scalar(std::move(name), member, KWZPropertyKind::Boolean);
}
template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, double M::*member) && {
    return std::move(*this).scalar(std::move(name), member, KWZPropertyKind::Floating);
}

template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, std::string M::*member) && {
    KWZProperty p{std::move(name), KWZPropertyKind::Text, "String", {}, {}, {}};
    p.setValue = [member](KWZJsonKvcClass& object, const nlohmann::ordered_json& v) {
        auto& self = static_cast<M&>(object);
        if (v.is_string()) {
            self.*member = v.get<std::string>();
        } else if (v.is_number() || v.is_boolean()) {
            // A number where a text is declared keeps its decimal text.
            self.*member = v.is_boolean() ? (v.get<bool>() ? "1" : "0") : v.dump();
        } else {
            return false;
        }
        return true;
    };
    list_.push_back(std::move(p));
    return std::move(*this);
}

template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, nlohmann::ordered_json M::*member) && {
    KWZProperty p{std::move(name), KWZPropertyKind::Dictionary, "Dictionary", {}, {}, {}};
    p.setValue = [member](KWZJsonKvcClass& object, const nlohmann::ordered_json& v) {
        if (!v.is_object()) return false;
        static_cast<M&>(object).*member = v;
        return true;
    };
    list_.push_back(std::move(p));
    return std::move(*this);
}

template <typename M>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, KWZJsonList M::*member) && {
    KWZProperty p{std::move(name), KWZPropertyKind::List, "List", {}, {}, {}};
    p.setList = [member](KWZJsonKvcClass& object, KWZJsonList list) {
        static_cast<M&>(object).*member = std::move(list);
        return true;
    };
    list_.push_back(std::move(p));
    return std::move(*this);
}

template <typename M>
template <typename T>
KWZProperties<M>&& KWZProperties<M>::add(std::string name, std::shared_ptr<T> M::*member, std::string className) && {
    static_assert(std::is_base_of_v<KWZJsonKvcClass, T>, "a nested object is a model class");
    KWZProperty p{std::move(name), KWZPropertyKind::Object, std::move(className), {}, {}, {}};
    p.setObject = [member](KWZJsonKvcClass& object, std::shared_ptr<KWZJsonKvcClass> value) {
        auto typed = std::dynamic_pointer_cast<T>(value);
        if (!typed) return false;
        static_cast<M&>(object).*member = std::move(typed);
        return true;
    };
    list_.push_back(std::move(p));
    return std::move(*this);
}

}  // namespace shebao
