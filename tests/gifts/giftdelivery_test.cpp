// Delivering a finished gift: saved where the player chooses (as it is, or zipped), the folder
// shown, the place remembered; or handed to the desktop's mail program, whose absence is told.
#include "gifts/giftdelivery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/dialog_fixture.h"
#include "foundation/inifile.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftfixture.h"

namespace fs = std::filesystem;
using giftfixture::DataFolder;

namespace {

// The desktop's helpers stand in as scripts that write down how they were called.
class GiftDelivery : public DialogTest {
 protected:
  // PATH is narrowed to this one folder, so the desktop's own helpers are not found, and removing
  // a script is enough to make that helper missing.
  GiftDelivery() : bin(UniqueDir("fakebin")), path("PATH", bin.c_str()) {
    // Each script writes its arguments, one per line, to a file beside itself: xdg-open called
    // with /tmp/a leaves "/tmp/a" and a newline in xdg-open.args. A later call overwrites it.
    for (const char* tool : {"xdg-open", "xdg-email"})
      giftfixture::WriteExecutable(
          bin + "/" + tool, std::string("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                        "done > \"$0.args\"\n"));
  }
  std::string Called(const char* tool) {
    const std::string file = bin + "/" + tool + ".args";
    // At most 100 waits of 20 ms, about two seconds, so a helper that never starts cannot hang the
    // test.
    for (int i = 0; i < 100 && !fs::exists(file); i++) usleep(20000);  // the helper runs apart
    // The shell creates the .args file before the loop has written to it, so its being there does
    // not yet mean that it is complete.
    usleep(50000);
    return testenv::ReadText(file);
  }
  // The gift comes out as "Two wings.run", after its title. EXPECT is used because gtest's ASSERT
  // macros need a function that returns void.
  VString Gift(gifts::GiftFolder& folder) {
    DataFolder data("deliver", "exit 0\n");
    VString gift;
    EXPECT_TRUE(gifts::BuildGiftFile(data.sources, folder.Path(), "Two wings", &gift).Ok());
    return gift;
  }

  // Must stay declared before path: members are initialised in this order, and path takes its
  // value from bin.
  std::string bin;
  testenv::EnvVar path;
};

}  // namespace

TEST_F(GiftDelivery, SavedAsItIsOrZippedThenShownAndRemembered) {
  gifts::GiftFolder folder;
  ASSERT_TRUE(folder.Create().Ok());
  const VString gift = Gift(folder);
  const std::string bytes = testenv::ReadText(gift.c_str());
  const std::string to = UniqueDir("chosen");
  for (const char* name : {"Two wings.run", "Two wings.zip", "Two wings.ZIP"}) {
    SCOPED_TRACE(name);
    const std::string target = to + "/" + name;
    hb->QueueDialogAnswer(target);
    // Every round expects the same folder, so a record left by the round before would satisfy the
    // check below even if nothing had been shown.
    fs::remove(bin + "/xdg-open.args");
    ASSERT_TRUE(gifts::SaveGift(nullptr, gift, false).Ok());
    const std::string saved = testenv::ReadText(target);
    if (gifts::WantsZip(name)) {
      const giftfixture::ZipLayout z = giftfixture::ReadZipLayout(saved);
      ASSERT_TRUE(z.ok);
      // The member is named after the gift, not after the chosen file: "Two wings.ZIP" still holds
      // "Two wings.run".
      EXPECT_EQ(z.names, std::vector<std::string>{"Two wings.run"});
    } else {
      EXPECT_TRUE(saved == bytes);
      struct stat st;
      ASSERT_EQ(stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0111, 0111u) << "the saved gift can be started";
    }
    EXPECT_STREQ(Settings().Get("History", "LastGift").c_str(), target.c_str());
    EXPECT_EQ(Called("xdg-open"), to + "\n");
    EXPECT_FALSE(fs::exists(target + ".part"));
  }
  // A cancelled dialog saves nothing.
  hb->QueueDialogAnswer("cancel");
  EXPECT_EQ(gifts::SaveGift(nullptr, gift, false).Take(), 1);
}

TEST_F(GiftDelivery, TheSaveDialogStartsWhereTheLastGiftWent) {
  const std::string home = UniqueDir("dhome");
  testenv::EnvVar h("HOME", home.c_str());
  testenv::EnvVar c("XDG_CONFIG_HOME", nullptr);
  fs::create_directories(home + "/.config");
  fs::create_directories(home + "/Dokumente");
  fs::create_directories(home + "/gifts");
  // Old.run itself is never created; it is enough that the folder in its path exists. Once that
  // folder is gone, the documents folder is next, and the home folder if none is named.
  Settings().Set("History", "LastGift", (home + "/gifts/Old.run").c_str());
  EXPECT_STREQ(gifts::GiftSaveStartFolder().c_str(), (home + "/gifts").c_str());
  fs::remove(home + "/gifts");
  EXPECT_STREQ(gifts::GiftSaveStartFolder().c_str(), home.c_str()) << "no documents folder named";
  testenv::WriteText(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_STREQ(gifts::GiftSaveStartFolder().c_str(), (home + "/Dokumente").c_str());
  EXPECT_STREQ(gifts::GiftSaveFilter(false), "Program files|*.run|ZIP files|*.zip|");
  EXPECT_STREQ(gifts::GiftSaveFilter(true), "ZIP files|*.zip|Program files|*.run|");
}

TEST_F(GiftDelivery, MailAttachesTheGiftAndKeepsItForTheMailProgram) {
  VString folder_path, attachment;
  {
    gifts::GiftFolder folder;
    ASSERT_TRUE(folder.Create().Ok());
    // Copied out because the folder object ends with this block, while its directory must outlive
    // it for the mail program and is removed by the test itself.
    folder_path = folder.Path();
    const VString gift = Gift(folder);
    ASSERT_TRUE(gifts::MailGift(nullptr, gift, true, folder).Ok());
    attachment = folder.File("Two wings.zip");
  }
  EXPECT_EQ(Called("xdg-email"), std::string("--utf8\n--subject\nA puzzle for you\n--attach\n") +
                                     attachment.c_str() + "\n");
  EXPECT_TRUE(fs::exists(attachment.c_str())) << "kept for the mail program";
  fs::remove_all(folder_path.c_str());
}

TEST_F(GiftDelivery, WithoutAMailProgramThePlayerIsTold) {
  fs::remove(bin + "/xdg-email");
  gifts::GiftFolder folder;
  ASSERT_TRUE(folder.Create().Ok());
  const VString gift = Gift(folder);
  OnBox([](MUBox& box) { box.Destroy(1); });
  Status st = gifts::MailGift(nullptr, gift, false, folder);
  EXPECT_TRUE(st.Failed());
  // Failed and taken together: nothing was sent, but the player has already seen the message, so a
  // caller need not show it again.
  EXPECT_TRUE(st.Taken());
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("could not be sent by e-mail"), std::string::npos) << box_texts[0];
  EXPECT_NE(box_texts[0].find("\"Two wings.run\""), std::string::npos) << box_texts[0];
}
