/*
 * Tests how the kit's JSON mapping fills a model object's declared properties from a dictionary,
 * and what it skips. Four model classes are registered by name while this file's statics are set
 * up, and those names are how a nested dictionary or list element finds the class to make. Person
 * covers number, boolean, text, nested object, list and dictionary properties. Retiree shows that
 * only a class's own declaration list counts, Unknown shows a class name with no registration, and
 * Node shows nesting being cut at a fixed depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kit/json_mapping.h"

namespace shebao {
namespace {

using Json = nlohmann::ordered_json;

class Phone : public KWZJsonKvcClass {
public:
    std::string number;
    long long kind = 0;
    std::string className() const override { return "KitTestPhone"; }

protected:
    const KWZPropertyList& declaredProperties() const override {
        // Built once on the first call and shared by every Phone. Each key is the JSON key, paired
        // with the member its value is written to.
        static const KWZPropertyList list = KWZProperties<Phone>().add("number", &Phone::number).add("kind", &Phone::kind);
        return list;
    }
};

class Address : public KWZJsonKvcClass {
public:
    std::string city;
    int floor = 0;
    std::string className() const override { return "KitTestAddress"; }

protected:
    const KWZPropertyList& declaredProperties() const override {
        static const KWZPropertyList list = KWZProperties<Address>().add("city", &Address::city).add("floor", &Address::floor);
        return list;
    }
};

class Person : public KWZJsonKvcClass {
public:
    std::string name = "unset";
    long long age = -1;
    bool insured = false;
    double rate = 0;
    // Filled only from a dictionary. Its add call names KitTestAddress as the registered class to
    // make for it.
    std::shared_ptr<Address> address;
    KWZJsonList phones;  // elements named by changePropertyType
    KWZJsonList tags;    // no element class: a plain copy
    Json extra;          // a dictionary
    std::string className() const override { return "KitTestPerson"; }
    // Gives the element class of a list property by name. For phones, getPropertyType is expected
    // to answer this name; tags gets none and is copied as plain values.
    std::optional<std::string> changePropertyType(const std::string& name) const override {
        if (name == "phones") return "KitTestPhone";
        return std::nullopt;
    }

protected:
    const KWZPropertyList& declaredProperties() const override {
        static const KWZPropertyList list = KWZProperties<Person>()
                                                .add("name", &Person::name)
                                                .add("age", &Person::age)
                                                .add("insured", &Person::insured)
                                                .add("rate", &Person::rate)
                                                .add("address", &Person::address, "KitTestAddress")
                                                .add("phones", &Person::phones)
                                                .add("tags", &Person::tags)
                                                .add("extra", &Person::extra);
        return list;
    }
};

// Declares only its own property; the base class's are never filled.
class Retiree : public Person {
public:
    std::string pensionNo;
    std::string className() const override { return "KitTestRetiree"; }

protected:
    const KWZPropertyList& declaredProperties() const override {
        static const KWZPropertyList list = KWZProperties<Retiree>().add("pensionNo", &Retiree::pensionNo);
        return list;
    }
};

// True only if every registration succeeds. The && chain stops at the first failure, and the first
// test asserts on the result, so a failed registration shows up before any mapping expectation
// does.
const bool jsonMappingTestRegistered = KWZJsonKvcClass::registerClass<Phone>("KitTestPhone") &&
                        KWZJsonKvcClass::registerClass<Address>("KitTestAddress") &&
                        KWZJsonKvcClass::registerClass<Person>("KitTestPerson") &&
                        KWZJsonKvcClass::registerClass<Retiree>("KitTestRetiree");

TEST(JsonMapping, FillsDeclaredPropertiesAndIgnoresTheRest) {
    ASSERT_TRUE(jsonMappingTestRegistered);
    Person p;
    // An unknown key is skipped, not an error: the dictionary is still taken and the answer is
    // true.
    EXPECT_TRUE(p.setJsonDataWithDic(Json::parse(R"({"name": "x", "age": 3, "extra_key": "y", "rate": 0.5,
                                                     "insured": true})")));
    EXPECT_EQ(p.name, "x");
    EXPECT_EQ(p.age, 3);
    EXPECT_DOUBLE_EQ(p.rate, 0.5);
    EXPECT_TRUE(p.insured);
    // Judged against Person's declared list, which has no extra_key.
    EXPECT_FALSE(p.isSelfClassProperty("extra_key"));
    // A null leaves its property as it was.
    EXPECT_TRUE(p.setJsonDataWithDic(Json::parse(R"({"name": null, "age": 4})")));
    EXPECT_EQ(p.name, "x");
    EXPECT_EQ(p.age, 4);
}

TEST(JsonMapping, NumbersBecomeTheScalarTypeAndTextsKeepNumbersAsDecimalText) {
    Person p;
    p.parseWithDic(Json::parse(R"({"age": 41.9, "insured": 0, "rate": 7, "name": 12})"));
    EXPECT_EQ(p.age, 41);  // truncated toward zero
    EXPECT_FALSE(p.insured);
    EXPECT_DOUBLE_EQ(p.rate, 7.0);
    EXPECT_EQ(p.name, "12");
    // 1e300 is far above the largest long long (about 9.22e18), so it is clamped. false given for
    // a text property becomes the text "0".
    p.parseWithDic(Json::parse(R"({"age": 1e300, "name": false})"));
    EXPECT_EQ(p.age, std::numeric_limits<long long>::max());  // held in range, no overflow
    EXPECT_EQ(p.name, "0");
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold (it would round to
    // ...992). Getting it back exactly shows integers are not read through a double.
    p.parseWithDic(Json::parse(R"({"age": 9007199254740993})"));
    EXPECT_EQ(p.age, 9007199254740993LL);  // exact beyond a double's precision
    // A text where a number is declared, or a list where a text is, sets nothing.
    p.parseWithDic(Json::parse(R"({"age": "50", "name": ["a"], "rate": {"a": 1}})"));
    // Each mismatched value is ignored, so age keeps the 2^53 + 1 set just before, and name and
    // rate keep theirs.
    EXPECT_EQ(p.age, 9007199254740993LL);
    EXPECT_EQ(p.name, "0");
    EXPECT_DOUBLE_EQ(p.rate, 7.0);
}

TEST(JsonMapping, NestedDictionaryMakesAndFillsAnObjectOfThePropertysClass) {
    Person p;
    // zone is no Address property and is skipped. undeclared is no Person property, so its
    // dictionary makes nothing.
    p.parseWithDic(Json::parse(R"({"address": {"city": "沈阳", "floor": 5, "zone": "x"},
                                   "undeclared": {"city": "other"},
                                   "extra": {"k": [1, 2]}})"));
    ASSERT_NE(p.address, nullptr);
    // Shows the object was made through the KitTestAddress registration, not merely as the
    // property's declared pointer type.
    EXPECT_EQ(p.address->className(), "KitTestAddress");
    EXPECT_EQ(p.address->city, "沈阳");
    EXPECT_EQ(p.address->floor, 5);
    // A dictionary property takes its dictionary as it is.
    EXPECT_EQ(p.extra, Json::parse(R"({"k": [1, 2]})"));
    // A dictionary where a text or a list is declared is skipped.
    p.name = "kept";
    p.parseWithDic(Json::parse(R"({"name": {"a": 1}, "tags": {"a": 1}})"));
    EXPECT_EQ(p.name, "kept");
    EXPECT_TRUE(p.tags.values.empty());
    // getPropertyType answers the class of an object property and "String" for a text. It answers
    // nothing for a number, for a list without an element class, or for an undeclared name.
    EXPECT_EQ(p.getPropertyType("address", p), "KitTestAddress");
    EXPECT_EQ(p.getPropertyType("name", p), "String");
    EXPECT_EQ(p.getPropertyType("age", p), std::nullopt);
    EXPECT_EQ(p.getPropertyType("tags", p), std::nullopt);  // the list class names nothing
    EXPECT_EQ(p.getPropertyType("phones", p), "KitTestPhone");
    EXPECT_EQ(p.getPropertyType("nothing", p), std::nullopt);
}

TEST(JsonMapping, ListOfDictionariesBecomesModelObjectsAndOtherElementsAreDropped) {
    Person p;
    // Only the dictionary elements become Phone objects, in their order. The text, the number and
    // the null are dropped, so five elements give two objects.
    p.parseWithDic(Json::parse(R"({"phones": [{"number": "13912345678", "kind": 1}, "not a dictionary", 5,
                                              {"number": "024-1234"}, null],
                                   "tags": ["a", 1, {"b": 2}]})"));
    auto phones = p.phones.as<Phone>();
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_EQ(phones[0]->number, "13912345678");
    EXPECT_EQ(phones[0]->kind, 1);
    EXPECT_EQ(phones[1]->number, "024-1234");
    // The second dictionary has no kind, so Phone's default of 0 stays.
    EXPECT_EQ(phones[1]->kind, 0);
    // Without an element class the list is kept as a plain copy.
    EXPECT_TRUE(p.tags.objects.empty());
    EXPECT_EQ(p.tags.values, Json::parse(R"(["a", 1, {"b": 2}])"));
}

class Unknown : public Person {
public:
    std::optional<std::string> changePropertyType(const std::string& name) const override {
        // No class is registered under this name. ghost is not a declared property at all, so it
        // only shows that an unknown key with such a name changes nothing.
        if (name == "phones" || name == "address" || name == "ghost") return "NoSuchClass";
        return std::nullopt;
    }
};

TEST(JsonMapping, AClassNameThatNamesNoClassLeavesListsEmptyAndObjectsUnset) {
    Unknown p;
    p.parseWithDic(Json::parse(R"({"phones": [{"number": "1"}], "address": {"city": "x"},
                                   "ghost": [{"a": 1}]})"));
    // With no class to make, nothing is kept: no objects, and no plain copy of the elements
    // either.
    EXPECT_TRUE(p.phones.objects.empty());
    EXPECT_TRUE(p.phones.values.empty());
    EXPECT_EQ(p.address, nullptr);
}

TEST(JsonMapping, PropertiesOfABaseClassAreNeverFilled) {
    Retiree r;
    r.parseWithDic(Json::parse(R"({"pensionNo": "P-1", "name": "base", "age": 70})"));
    EXPECT_EQ(r.pensionNo, "P-1");
    // These keep their initialisers, "unset" and -1, because Retiree's own list lacks them.
    EXPECT_EQ(r.name, "unset");
    EXPECT_EQ(r.age, -1);
    EXPECT_TRUE(r.isSelfClassProperty("pensionNo"));
    EXPECT_FALSE(r.isSelfClassProperty("name"));
}

TEST(JsonMapping, OnlyADictionaryIsTaken) {
    Person p;
    // Each top-level value here is refused: an array (even one holding a dictionary with Person's
    // keys), a text, a number, null and true.
    for (const char* text : {R"([{"name": "a"}])", R"("name")", "5", "null", "true"}) {
        EXPECT_FALSE(p.setJsonDataWithDic(Json::parse(text))) << text;
    }
    // The refused inputs changed nothing.
    EXPECT_EQ(p.name, "unset");
    // An empty dictionary is accepted and sets nothing.
    EXPECT_TRUE(p.parseWithDic(Json::parse("{}")));
}

class Node : public KWZJsonKvcClass {
public:
    std::shared_ptr<Node> child;
    int level = 0;
    std::string className() const override { return "KitTestNode"; }

protected:
    const KWZPropertyList& declaredProperties() const override {
        // child names its own class, so every nested dictionary makes another Node.
        static const KWZPropertyList list =
            KWZProperties<Node>().add("child", &Node::child, "KitTestNode").add("level", &Node::level);
        return list;
    }
};
const bool nodeRegistered = KWZJsonKvcClass::registerClass<Node>("KitTestNode");

TEST(JsonMapping, DeepNestingStopsAtTheBoundInsteadOfExhaustingTheStack) {
    ASSERT_TRUE(nodeRegistered);
    Json deep = Json::object();
    // Built from the inside out. The outermost value ends with level 99999, and the innermost is
    // an empty object below level 0.
    for (int i = 0; i < 100000; ++i) deep = Json{{"level", i}, {"child", std::move(deep)}};
    Node root;
    EXPECT_TRUE(root.setJsonDataWithDic(deep));
    int depth = 0;
    // Counts the Nodes made below root. Expecting exactly the bound shows that dictionaries deeper
    // than it are not turned into Nodes.
    for (auto n = root.child; n; n = n->child) ++depth;
    EXPECT_EQ(depth, KWZJsonKvcClass::kMaxDepth);
    // The top level is filled in full; only the depth is cut.
    EXPECT_EQ(root.level, 99999);
    // nlohmann's own destructor of a deep value is iterative; ours is only as deep as the bound.
}

}  // namespace
}  // namespace shebao
