// The questions the application raises by itself, one at a time: asked at
// once when none is open; otherwise after those before them, in order, a
// question left on screen holding the rest until it goes, and a question
// whose asker went meanwhile dropped.
#include "app/core/base/QuestionQueue.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "tests/app/qt_wait.h"

namespace {

TEST(QuestionQueueTest, QuestionsWaitTheirTurnInOrder) {
  QuestionQueue queue;
  QStringList asked;
  QObject asker;
  auto goneAsker = std::make_unique<QObject>();
  auto dialog = std::make_unique<QObject>();
  // A modal question asks nothing more while it is open: the questions
  // raised meanwhile wait.
  queue.ask(&asker, [&] {
    asked.append(QStringLiteral("alert"));
    queue.ask(&asker, [&] {
      asked.append(QStringLiteral("dialog"));
      queue.keepOpenWhile(dialog.get());
    });
    queue.ask(goneAsker.get(), [&] { asked.append(QStringLiteral("of an asker gone")); });
    queue.ask(&asker, [&] { asked.append(QStringLiteral("second alert")); });
  });
  EXPECT_EQ(asked, QStringList{QStringLiteral("alert")});
  goneAsker.reset();
  ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
  EXPECT_EQ(asked.last(), QStringLiteral("dialog"));
  // The dialog on screen holds the rest.
  QCoreApplication::processEvents();
  EXPECT_TRUE(queue.isAsking());
  EXPECT_EQ(asked.size(), 2);
  dialog.reset();
  ASSERT_TRUE(waitUntil([&] { return asked.size() == 3; }));
  EXPECT_EQ(asked.last(), QStringLiteral("second alert"));
  EXPECT_FALSE(queue.isAsking());
  // None open: asked at once.
  queue.ask(&asker, [&] { asked.append(QStringLiteral("now")); });
  EXPECT_EQ(asked.last(), QStringLiteral("now"));
}

}  // namespace
