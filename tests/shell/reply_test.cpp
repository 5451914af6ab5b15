/*
 * Checks that a reply hands its callback at most one answer, whether it is resolved, rejected,
 * dropped, parked or moved. A recorder collects the answers, and the replies are destroyed before
 * the answers are counted, so one sent on destruction counts too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/shell.h"

namespace {

struct Recorder {
  std::vector<shell::Reply::Answer> answers;
  shell::Reply make(std::string command = "cmd") {
    // The callback holds a pointer to this recorder, which must therefore outlive its replies and
    // stay where it is.
    return shell::Reply(std::move(command),
                        [this](shell::Reply::Answer answer) { answers.push_back(answer); });
  }
};

TEST(Reply, OnlyTheFirstAnswerCounts) {
  Recorder recorder;
  {
    shell::Reply reply = recorder.make();
    reply.resolve(json::Value(json::Object{}));
    reply.reject("late");
    reply.resolve(nullptr);
  }
  ASSERT_EQ(recorder.answers.size(), 1u);
  EXPECT_TRUE(recorder.answers[0].ok);
  EXPECT_EQ(recorder.answers[0].text, "{}");
}

TEST(Reply, RejectionIsThePlainText) {
  Recorder recorder;
  recorder.make().reject("Geçmiş kaydı bulunamadı.");
  ASSERT_EQ(recorder.answers.size(), 1u);
  EXPECT_FALSE(recorder.answers[0].ok);
  EXPECT_EQ(recorder.answers[0].text, "Geçmiş kaydı bulunamadı.");
}

TEST(Reply, DroppedUnansweredRejectsNamingTheCommand) {
  Recorder recorder;
  { shell::Reply reply = recorder.make("read_history"); }
  ASSERT_EQ(recorder.answers.size(), 1u);
  EXPECT_FALSE(recorder.answers[0].ok);
  EXPECT_NE(recorder.answers[0].text.find("read_history"), std::string::npos);
}

TEST(Reply, ParkedNeverAnswers) {
  Recorder recorder;
  {
    shell::Reply reply = recorder.make("restart_app");
    reply.park();
    // Neither this call nor the drop at the end of the block may answer once parked.
    reply.resolve(nullptr);
  }
  EXPECT_TRUE(recorder.answers.empty());
}

TEST(Reply, MovedReplyAnswersOnce) {
  Recorder recorder;
  {
    shell::Reply first = recorder.make();
    // Both objects are destroyed in this block; if the moved-from one still counted as unanswered,
    // its rejection would be a second entry.
    shell::Reply second = std::move(first);
    second.resolve(true);
  }
  ASSERT_EQ(recorder.answers.size(), 1u);
  EXPECT_EQ(recorder.answers[0].text, "true");
}

}  // namespace
