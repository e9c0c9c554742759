// Registrations and password changes of the sample agency: what they check,
// and that they are stored in the data folder, whole or not at all, so that
// they survive a restart of the server.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

namespace fs = std::filesystem;

// The identity number of the registrations; no demo user has it, since the first registration
// under it succeeds.
const std::string kIdno = "110101200001010011";
const std::string kTel = "13700001111";
// Every SMS code these servers send (see options), so a test types it without reading any message.
const std::string kCode = "135790";
// A minimal security question and answer for cases about the password or storage alone.
const Json kShortRegist = {{"question", "q"}, {"type", "1"}, {"answer", "a"}};

// The body of a registration by 孙七; `enciphered` is the enciphered password
// field when a case wants another than that of `password`.
Json registrationBody(const std::string& password = "abc123", const std::string& code = kCode,
                      const std::string& serial = "serial-1", const std::string& idno = kIdno,
                      const Json& regist = {{"question", "您最喜欢的城市是？"}, {"type", "1"}, {"answer", "苏州"}},
                      const std::string& enciphered = "") {
    // The digest in "up" and the enciphered password are both taken from `password` unless
    // `enciphered` is given; the server refuses the pair when they disagree, as the enciphered
    // cases show.
    return Json{{"user",
                 {{"uid", serial}, {"name", "孙七"}, {"idno", idno}, {"sino", ""}, {"tel", kTel},
                  {"up", passwordDigest(password)}, {"rid", code}}},
                {"regist", regist},
                {"passwordLabor", enciphered.empty() ? protectedPassword(password) : enciphered}};
}


// A server on a data folder of the test's own, with known SMS codes.
class StoredAccounts : public ServerTest {
protected:
    SampleServer::Options options() override {
        SampleServer::Options o = ServerTest::options();
        o.dataDir = dir.string();
        // Fixed codes make the right code known and "000000" a wrong one.
        o.smsCodes = [] { return kCode; };
        return o;
    }

    void SetUp() override {
        // The process id and test name keep parallel runs and tests apart; remove_all clears what
        // a crashed earlier run left.
        dir = fs::temp_directory_path() / ("shebao-stored-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        std::string error;
        // Seeding and the copy of users.json come before the server starts, so tests can check the
        // file was left unchanged.
        ASSERT_TRUE(SampleServer::seedDataDir(dir.string(), error)) << error;
        usersBefore = fileText(dir / "users.json");
        // The base SetUp builds the server from options(), which reads `dir`, so it runs last.
        ServerTest::SetUp();
    }

    void TearDown() override {
        // The server stops before its folder is removed under it.
        ServerTest::TearDown();
        fs::remove_all(dir);
    }

public:
    using ServerTest::call;
    using ServerTest::login;

    void restart() {
        server->stop();
        // Clearing the cookies drops the old session, so what the new server knows comes only from
        // the stored folder.
        platform::net::CookieStore::shared().clear();
        server = std::make_unique<SampleServer>(options());
        ASSERT_TRUE(server->start(0)) << server->error();
    }

    Json registration(const std::string& password = "abc123", const std::string& code = kCode,
                      const std::string& serial = "serial-1", const std::string& idno = kIdno) {
        return call("func/reg/new.action", registrationBody(password, code, serial, idno));
    }

    void requestCode(const std::string& serial = "serial-1") {
        // The code is tied to the serial it was asked under; a registration naming another serial
        // is refused.
        Json sms = call("func/reg/phoneSms.action", Json{{"phone", kTel}, {"serialnum", serial}});
        ASSERT_EQ(sms["data"], "SUCCESS") << sms.dump();
    }

    // The users of the stored users.json.
    Json storedUsers() {
        // Parsed without exceptions: a broken file yields a non-object, which fails the
        // expectation instead of aborting the test.
        Json document = Json::parse(fileText(dir / "users.json"), nullptr, false);
        EXPECT_TRUE(document.is_object());
        return document.is_object() ? document["users"] : Json();
    }

    static const Json* userIn(const Json& users, const std::string& idno) {
        for (const Json& user : users) {
            if (user["idno"] == idno) return &user;
        }
        return nullptr;
    }

    void expectNoTemporaryFiles() {
        for (const auto& entry : fs::directory_iterator(dir)) {
            // Any name holding ".tmp" is a leftover of writing a file aside before renaming it
            // over the stored one.
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }

protected:
    fs::path dir;
    std::string usersBefore;
};

TEST_F(StoredAccounts, ARegistrationIsStoredAtOnceAndSurvivesARestart) {
    requestCode();
    Json done = registration();
    ASSERT_EQ(done["infomessage"], "") << done.dump();
    ASSERT_EQ(done["data"], "SUCCESS");

    // Stored before it was answered, with the demo users kept, in order.
    Json users = storedUsers();
    // The four demo users and the new one; the first stays first, so the file was rewritten in
    // order rather than rebuilt.
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[0]["un"], "zhangsan");
    const Json* added = userIn(users, kIdno);
    ASSERT_TRUE(added);
    EXPECT_EQ((*added)["un"], kIdno);
    EXPECT_EQ((*added)["name"], "孙七");
    EXPECT_EQ((*added)["passwordDigest"], passwordDigest("abc123"));
    EXPECT_EQ((*added)["stat"], "1");
    EXPECT_EQ((*added)["securityQuestion"]["type"], "1");
    // Only the digest is kept, never the password.
    EXPECT_EQ(fileText(dir / "users.json").find("abc123"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "users.json").c_str(), &info), 0);
    // Only the owner may read or write the stored digests and identity numbers.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    expectNoTemporaryFiles();

    restart();
    // The new user logs in with the identity number as the name "un" was set to.
    EXPECT_EQ(login(kIdno, "abc123")["data"]["name"], "孙七");
    EXPECT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // Still registered after the restart.
    requestCode("serial-2");
    // The duplicate is found from what the new server read back from the folder.
    EXPECT_EQ(registration("abc123", kCode, "serial-2")["infomessage"], "该身份证号已注册");
}

struct RegistrationRefusalCase {
    const char* name;
    std::function<Json(StoredAccounts&)> attempt;
    const char* message;
};

class RegistrationRefusals : public StoredAccounts, public ::testing::WithParamInterface<RegistrationRefusalCase> {};

TEST_P(RegistrationRefusals, AnswerTheirOwnMessageAndStoreNothing) {
    Json answer = GetParam().attempt(*this);
    EXPECT_EQ(answer["infomessage"], GetParam().message) << answer.dump();
    EXPECT_NE(answer["infocode"], 0);
    EXPECT_TRUE(answer["data"].is_null());
    // Logging in with the refused credentials fails, so nothing was registered in memory either.
    EXPECT_EQ(login(kIdno, "abc123")["infomessage"], "用户名或密码错误");
    // At most the one good registration a case makes first is stored.
    Json users = storedUsers();
    // At most five, because the code-used-twice case first stores a registration of its own.
    EXPECT_LE(users.size(), 5u);
    expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationRefusals,
    ::testing::Values(
        RegistrationRefusalCase{"NoCodeAskedFor", [](StoredAccounts& t) { return t.registration(); }, "请先获取验证码"},
        RegistrationRefusalCase{"NoCodeTyped",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        return t.registration("abc123", "");
                    },
                    "请输入验证码"},
        RegistrationRefusalCase{"WrongCode",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        return t.registration("abc123", "000000");
                    },
                    "验证码错误"},
        RegistrationRefusalCase{"CodeOfAnotherRequest",
                    [](StoredAccounts& t) {
                        t.requestCode("serial-1");
                        // The code was asked for under serial-1 but the registration names
                        // serial-0.
                        return t.registration("abc123", kCode, "serial-0");
                    },
                    "验证码错误"},
        RegistrationRefusalCase{"CodeUsedTwice",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        // A first registration under another identity number uses the code, so the
                        // second is refused for the code and not for a duplicate number.
                        EXPECT_EQ(t.registration("zzz999", kCode, "serial-1", "110101200001010038")["data"], "SUCCESS");
                        return t.registration();
                    },
                    "验证码已使用，请重新获取"},
        RegistrationRefusalCase{"IdentityAlreadyRegistered",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        // The identity number of a demo user, the same one the recovery case uses.
                        return t.registration("abc123", kCode, "serial-1", "110101199003071234");
                    },
                    "该身份证号已注册"},
        RegistrationRefusalCase{"EncipheredPasswordDiffers",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        // The enciphered field carries another password than the digest.
                        return t.call("func/reg/new.action",
                                      registrationBody("abc123", kCode, "serial-1", kIdno, kShortRegist, protectedPassword("abc124")));
                    },
                    "密码格式错误"},
        RegistrationRefusalCase{"EncipheredUnderAnotherKey",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        // The right password, enciphered under another key.
                        return t.call("func/reg/new.action",
                                      registrationBody("abc123", kCode, "serial-1", kIdno, kShortRegist, protectedPassword("abc123", "otherkey")));
                    },
                    "密码格式错误"},
        RegistrationRefusalCase{"NoSecurityAnswer",
                    [](StoredAccounts& t) {
                        t.requestCode();
                        // The empty security answer is refused; the empty last argument keeps the
                        // default enciphered password.
                        return t.call("func/reg/new.action",
                                      registrationBody("abc123", kCode, "serial-1", kIdno, Json{{"question", "q"}, {"type", "1"}, {"answer", ""}}, ""));
                    },
                    "请选择密保问题并填写答案"}),
    [](const ::testing::TestParamInfo<RegistrationRefusalCase>& info) { return info.param.name; });

TEST_F(StoredAccounts, ARegistrationThatCannotBeStoredIsRefusedAndLeavesNoTrace) {
    // The temporary file's place is taken by a folder: the write fails.
    fs::create_directory(dir / ("users.json.tmp-" + std::to_string(::getpid())));
    requestCode();
    // Sent raw so the HTTP status can be checked as well as the body.
    auto response = postRaw("func/reg/new.action", kJson,
                            registrationBody("abc123", kCode, "serial-1", kIdno, kShortRegist).dump());
    EXPECT_EQ(response.status, 500);
    Json answer = Json::parse(response.body, nullptr, false);
    EXPECT_EQ(answer["infomessage"], "服务器暂时无法保存，请稍后重试");
    // The stored file is byte for byte as seeded.
    EXPECT_EQ(fileText(dir / "users.json"), usersBefore);
    // Not registered in memory either, and the code is still good.
    EXPECT_EQ(login(kIdno, "abc123")["infomessage"], "用户名或密码错误");
    // With the folder gone the same code registers: the failed attempt did not use it up.
    fs::remove(dir / ("users.json.tmp-" + std::to_string(::getpid())));
    EXPECT_EQ(registration()["data"], "SUCCESS");
    EXPECT_EQ(login(kIdno, "abc123")["infocode"], 0);
}

struct ChangeCase {
    const char* name;
    std::string user;         // log-in name
    std::string oldPassword;
    // Each case ends with a request setting the password "newpass9".
    std::function<Json(StoredAccounts&)> change;  // sets the password "newpass9"
};

class StoredPasswordChanges : public StoredAccounts, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StoredPasswordChanges, SurviveARestart) {
    Json changed = GetParam().change(*this);
    ASSERT_EQ(changed["data"], "SUCCESS") << changed.dump();
    expectNoTemporaryFiles();
    // Written before the restart, not only at shutdown.
    EXPECT_NE(fileText(dir / "users.json"), usersBefore);
    restart();
    // After the restart the old password fails and the new one works, so the change was read back
    // from the file.
    EXPECT_EQ(login(GetParam().user, GetParam().oldPassword)["infomessage"], "用户名或密码错误");
    EXPECT_EQ(login(GetParam().user, "newpass9")["infocode"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPasswordChanges,
    ::testing::Values(
        ChangeCase{"LoggedInChange", "wangwu", "111111",
                   [](StoredAccounts& t) {
                       EXPECT_EQ(t.login("wangwu", "111111")["infocode"], 0);
                       // A logged-in change sends the current password with the new one.
                       return t.call("func/changepassword.do", Json{{"password", "111111"}, {"newPassword", "newpass9"}});
                   }},
        ChangeCase{"RecoveryByQuestion", "zhangsan", "123456",
                   [](StoredAccounts& t) {
                       const std::string idno = "110101199003071234";
                       // Recovery goes user check, then security question answer, then the change,
                       // all naming the same identity number.
                       t.call("func/reg/checkuserstat.action", Json{{"userchinesename", "张三"}, {"username", idno}});
                       t.call("func/reg/checkquestion.action",
                              Json{{"questionType", "1"}, {"answer", "杭州"}, {"userid", idno}});
                       return t.call("func/reg/changepassw.action",
                                     Json{{"password", "newpass9"}, {"newPassword", "newpass9"}, {"username", idno}});
                   }},
        ChangeCase{"RecoveryBySms", "lisi", "654321",
                   [](StoredAccounts& t) {
                       const std::string idno = "110101195505120026";
                       t.call("func/reg/checkuserstat.action", Json{{"userchinesename", "李四"}, {"username", idno}});
                       t.call("func/reg/checkquestion.action",
                              Json{{"questionType", "3"}, {"answer", "蓝色"}, {"userid", idno}});
                       // Asks for an SMS code under serial "s9"; the change below must send kCode
                       // with that same serial.
                       t.call("func/reg/getcaptcha.action", Json{{"userchinesename", "李四"}, {"username", idno},
                                                                 {"type", "1"}, {"serialnum", "s9"}});
                       return t.call("func/reg/changepasswauth.action",
                                     Json{{"password", "newpass9"}, {"newPassword", "newpass9"}, {"username", idno},
                                          {"rid", kCode}, {"serialnum", "s9"}});
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

struct SmsRecoveryCase {
    const char* name;
    // Merged into the change request as given; an empty object sends no code at all.
    Json extra;  // what the change request carries besides the passwords
    const char* message;
};

class SmsRecoveryRefusals : public StoredAccounts, public ::testing::WithParamInterface<SmsRecoveryCase> {};

TEST_P(SmsRecoveryRefusals, NeedTheCodeThatWasSent) {
    const std::string idno = "110101195505120026";
    call("func/reg/checkuserstat.action", Json{{"userchinesename", "李四"}, {"username", idno}});
    call("func/reg/checkquestion.action", Json{{"questionType", "3"}, {"answer", "蓝色"}, {"userid", idno}});
    call("func/reg/getcaptcha.action",
         Json{{"userchinesename", "李四"}, {"username", idno}, {"type", "1"}, {"serialnum", "s9"}});
    Json body = Json{{"password", "newpass9"}, {"newPassword", "newpass9"}, {"username", idno}};
    // Keys of `extra` are set on the body, replacing any of the same name.
    for (const auto& [key, value] : GetParam().extra.items()) body[key] = value;
    Json answer = call("func/reg/changepasswauth.action", body);
    EXPECT_EQ(answer["infomessage"], GetParam().message);
    // A refused change leaves the file as seeded and the old password working.
    EXPECT_EQ(fileText(dir / "users.json"), usersBefore);
    EXPECT_EQ(login("lisi", "654321")["infocode"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmsRecoveryRefusals,
    ::testing::Values(SmsRecoveryCase{"NoCode", Json::object(), "请输入验证码"},
                      SmsRecoveryCase{"WrongCode", Json{{"rid", "000000"}, {"serialnum", "s9"}}, "验证码错误"},
                      SmsRecoveryCase{"CodeOfAnotherRequest", Json{{"rid", kCode}, {"serialnum", "s8"}}, "验证码错误"}),
    [](const ::testing::TestParamInfo<SmsRecoveryCase>& info) { return info.param.name; });

TEST_F(StoredAccounts, AStoredFileThatWasBrokenStopsTheNextStartNamingIt) {
    requestCode();
    ASSERT_EQ(registration()["data"], "SUCCESS");
    server->stop();
    // The stored file is cut off inside its array, as a broken write would leave it.
    std::ofstream(dir / "users.json", std::ios::trunc) << "{\"users\": [";
    SampleServer broken(options());
    EXPECT_FALSE(broken.start(0));
    // The start error names the broken file's path.
    EXPECT_NE(broken.error().find((dir / "users.json").string()), std::string::npos) << broken.error();
}

// The id of a process that has ended (and been reaped).
pid_t endedProcess() {
    // The child exits at once and waitpid reaps it, so its id no longer names a running child of
    // this process.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(StoredAccounts, TheTemporaryFilesOfAServerThatWasKilledGoAtTheNextStart) {
    // What a kill between writing and renaming leaves: the whole users.json
    // (digests, identity numbers) under a temporary name, readable by its
    // owner only.
    server->stop();
    // A temporary name bearing an ended process's id counts as stale.
    const std::string ended = std::to_string(endedProcess());
    const fs::path usersLeft = dir / ("users.json.tmp-" + ended);
    // A leftover under this process's own id, the id the restarting server runs under, is expected
    // to go too.
    const fs::path messagesLeft = dir / ("messages.json.tmp-" + std::to_string(::getpid()));
    for (const fs::path& left : {usersLeft, messagesLeft}) {
        fs::copy_file(dir / "users.json", left);
        // Owner-only, as the server's own temporary files are.
        fs::permissions(left, fs::perms::owner_read | fs::perms::owner_write);
    }
    // Not stale: the file of a process that runs (the first process of the
    // system always does), a folder, a file of another name.
    const fs::path running = dir / "users.json.tmp-1";
    // The name of a stale file but a folder: kept.
    const fs::path folder = dir / ("records.json.tmp-" + ended);
    // ".tmp" but not of the "NAME.json.tmp-ID" form: kept.
    const fs::path other = dir / "notes.tmp-x";
    std::ofstream(running) << "x";
    fs::create_directory(folder);
    std::ofstream(other) << "x";

    SampleServer restarted(options());
    ASSERT_TRUE(restarted.start(0)) << restarted.error();
    EXPECT_FALSE(fs::exists(usersLeft));
    EXPECT_FALSE(fs::exists(messagesLeft));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(other));
    // The log names what went, nothing of what it held.
    std::string logged;
    for (const std::string& line : log()) logged += line + "\n";
    // The log names the removed file but holds no identity number from its contents.
    EXPECT_NE(logged.find("users.json.tmp-" + ended), std::string::npos) << logged;
    EXPECT_EQ(logged.find("110101199003071234"), std::string::npos);
    restarted.stop();
}

struct NamedFolderCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // what the folder holds before
    bool accepted;
    // Whether users.json ends up equal to the demo data.
    bool seeded;  // filled with the demo data
};

class NamedDataFolders : public ::testing::TestWithParam<NamedFolderCase> {};

TEST_P(NamedDataFolders, AreFilledWhenNewOrEmptyAndNeverOverAnotherFolder) {
    const NamedFolderCase& c = GetParam();
    // Each case gets a folder of its own; the server is offered its "data" subfolder.
    const fs::path dir = fs::temp_directory_path() / ("shebao-named-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(dir);
    c.make(dir);
    std::string error;
    // Accepted or refused as the case expects, with the error text shown on failure.
    EXPECT_EQ(SampleServer::seedNamedDataDir((dir / "data").string(), error), c.accepted) << error;
    // Equal to the demo users.json only when seeding took place.
    EXPECT_EQ(fileText(dir / "data" / "users.json") ==
                  fileText(fs::path(SampleServer::defaultDataDir()) / "users.json"),
              c.seeded);
    if (!c.accepted) {
        // The refusal says what to give instead, and nothing was copied.
        EXPECT_NE(error.find("new or empty folder"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir / "data" / "users.json"));
    } else {
        // The server starts on it.
        SampleServer::Options options;
        options.dataDir = (dir / "data").string();
        // A silent log keeps the case's output clean.
        options.log = [](const std::string&) {};
        SampleServer server(options);
        EXPECT_TRUE(server.start(0)) << server.error();
        server.stop();
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NamedDataFolders,
    ::testing::Values(
        NamedFolderCase{"New", [](const fs::path&) {}, true, true},
        NamedFolderCase{"Empty", [](const fs::path& d) { fs::create_directories(d / "data"); }, true, true},
        NamedFolderCase{"InUse",
                        [](const fs::path& d) {
                            std::string error;
                            ASSERT_TRUE(SampleServer::seedDataDir((d / "data").string(), error)) << error;
                            // A seeded folder whose users were emptied: accepted as in use and not
                            // filled again.
                            std::ofstream(d / "data" / "users.json", std::ios::trunc) << R"({"users": []})";
                        },
                        true, false},
        NamedFolderCase{"OfOtherFiles",
                        [](const fs::path& d) {
                            fs::create_directories(d / "data");
                            // A folder holding other files is refused.
                            std::ofstream(d / "data" / "photo.png") << "x";
                        },
                        false, false}),
    [](const ::testing::TestParamInfo<NamedFolderCase>& info) { return std::string(info.param.name); });

TEST(SeedDataDir, CopiesTheDemoDataOnceAndNeverOverwrites) {
    fs::path dir = fs::temp_directory_path() / ("shebao-seed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    // Neither the folder nor its parent exist: both are made and filled.
    ASSERT_TRUE(SampleServer::seedDataDir((dir / "deeper").string(), error)) << error;
    for (const char* file : {"users.json", "records.json", "policies.json", "messages.json", "calculators.json"}) {
        EXPECT_EQ(fileText(dir / "deeper" / file), fileText(fs::path(SampleServer::defaultDataDir()) / file)) << file;
    }
    // The users are changed and records.json removed before seeding again.
    std::ofstream(dir / "deeper" / "users.json", std::ios::trunc) << "{\"users\": []}";
    fs::remove(dir / "deeper" / "records.json");
    // The second seeding succeeds without touching either file.
    ASSERT_TRUE(SampleServer::seedDataDir((dir / "deeper").string(), error)) << error;
    // A folder already in use keeps what it has; a missing file stays missing
    // (the start will name it).
    EXPECT_EQ(fileText(dir / "deeper" / "users.json"), "{\"users\": []}");
    EXPECT_FALSE(fs::exists(dir / "deeper" / "records.json"));
    fs::remove_all(dir);
}

TEST(DemoData, IsOnlyReadWhenNoDataFolderIsGiven) {
    fs::path users = fs::path(SampleServer::defaultDataDir()) / "users.json";
    std::string before = fileText(users);
    auto modified = fs::last_write_time(users);
    // Default options have no data folder, so the demo data is used.
    SampleServer server(SampleServer::Options{});
    ASSERT_TRUE(server.start(0)) << server.error();
    platform::net::CookieStore::shared().clear();
    // Logs in by form with the password digest, giving the cookie the change below needs.
    auto response = platform::net::post(server.baseUrl() + "user/login.action", kForm,
                                        loginForm("wangwu", passwordDigest("111111")), 10);
    ASSERT_EQ(response.status, 200);
    auto changed = platform::net::post(server.baseUrl() + "func/changepassword.do", kJson,
                                       R"({"password":"111111","newPassword":"222222"})", 10);
    // The change succeeds in memory.
    EXPECT_NE(changed.body.find("SUCCESS"), std::string::npos) << changed.body;
    server.stop();
    platform::net::CookieStore::shared().clear();
    EXPECT_EQ(fileText(users), before);
    // Neither the demo file's bytes nor its modification time changed: nothing was written back.
    EXPECT_EQ(fs::last_write_time(users), modified);
}

}  // namespace
}  // namespace sample::testing
