#pragma once
// The registration dictionary: the text values that the registration steps
// collect, each step handing a new dictionary to the next. A step copies what
// it received and adds its own keys; what it received is never changed, so
// going back and forward again rebuilds the later dictionaries from what the
// fields hold now.

#include <map>
#include <string>

namespace shebao {

using RegistrationDictionary = std::map<std::string, std::string>;

// Keys, by the step that adds them.
inline constexpr const char* kRegUserName = "UserName";
inline constexpr const char* kRegIdNum = "IdNum";
inline constexpr const char* kRegSinNo = "SinNo";
inline constexpr const char* kRegTel = "Tel";
inline constexpr const char* kRegPassWord = "PassWord";
inline constexpr const char* kRegComPassWord = "ComPassWord";
inline constexpr const char* kRegQuestionType = "regQuestionType";
inline constexpr const char* kRegQuestion = "regQuestion";
inline constexpr const char* kRegQuestionAnswer = "regQuestionAnswer";

// A value of the dictionary; "" when it has none.
inline std::string regValue(const RegistrationDictionary& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? std::string() : it->second;
}

// The screens that take a dictionary before they load. A step hands its
// dictionary on only to a destination that is one of these.
class RegDicstep1Receiver {
public:
    virtual ~RegDicstep1Receiver() = default;
    virtual void setRegDicstep1(const RegistrationDictionary& dictionary) = 0;
};
class RegDicstep2Receiver {
public:
    virtual ~RegDicstep2Receiver() = default;
    virtual void setRegDicstep2(const RegistrationDictionary& dictionary) = 0;
};
class RegDicstep3Receiver {
public:
    virtual ~RegDicstep3Receiver() = default;
    virtual void setRegDicstep3(const RegistrationDictionary& dictionary) = 0;
};

}  // namespace shebao
