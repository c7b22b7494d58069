// The questions the application raises by itself, one at a time: asked at
// once when none is open; otherwise after those before them, in order, a
// question left on screen holding the rest until its turn ends, and a
// question whose asker went meanwhile dropped; a message box holds the
// queue while it is open.
#include "app/core/base/QuestionQueue.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

#include "app/core/base/QueuedAlerts.h"
#include "tests/app/qt_wait.h"

namespace {

TEST(QuestionQueueTest, QuestionsWaitTheirTurnInOrder) {
  QuestionQueue queue;
  QStringList asked;
  QObject asker;
  auto goneAsker = std::make_unique<QObject>();
  QuestionQueue::Turn dialog;
  // A modal question asks nothing more while it is open: the questions
  // raised meanwhile wait.
  queue.ask(&asker, [&] {
    asked.append(QStringLiteral("alert"));
    queue.ask(&asker, [&] {
      asked.append(QStringLiteral("dialog"));
      dialog = queue.hold();
    });
    queue.ask(goneAsker.get(), [&] { asked.append(QStringLiteral("of an asker gone")); });
    queue.ask(nullptr, [&] { asked.append(QStringLiteral("of no asker")); });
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
  dialog.end();
  ASSERT_TRUE(waitUntil([&] { return asked.size() == 4; }));
  EXPECT_EQ(asked.mid(2), (QStringList{QStringLiteral("of no asker"), QStringLiteral("second alert")}));
  EXPECT_FALSE(queue.isAsking());
  // None open: asked at once.
  queue.ask(&asker, [&] { asked.append(QStringLiteral("now")); });
  EXPECT_EQ(asked.last(), QStringLiteral("now"));

  // A question the user opened holds the queue while it shows.
  {
    const QuestionQueue::Turn usersQuestion = queue.hold();
    queue.ask(&asker, [&] { asked.append(QStringLiteral("after the user's")); });
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.last(), QStringLiteral("now"));
  }
  ASSERT_TRUE(waitUntil([&] { return asked.last() == QStringLiteral("after the user's"); }));
}

// Message boxes that note what they show; an event may come while one is
// open.
class Boxes : public IAlerts {
 public:
  AlertAnswer runModal(const AlertRequest& request) override {
    shown.append(request.message);
    if (whileOpen) std::exchange(whileOpen, {})();
    return {};
  }
  std::optional<QString> askForName(const AlertRequest&, const QString&) override { return std::nullopt; }

  QStringList shown;
  std::function<void()> whileOpen;
};

AlertRequest alert(const char* message) {
  AlertRequest request;
  request.message = QLatin1String(message);
  return request;
}

TEST(QuestionQueueTest, APrintersErrorWhileTheUserAnswersABoxIsToldAfterIt) {
  QuestionQueue queue;
  Boxes boxes;
  QueuedAlerts alerts(boxes, queue);
  QObject asker;
  boxes.whileOpen = [&] {
    alerts.askInTurn(&asker, [&] { alerts.runModal(alert("printer error")); });
    EXPECT_EQ(boxes.shown.size(), 1);
  };
  alerts.runModal(alert("unload?"));
  EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("unload?")});
  ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 2; }));
  EXPECT_EQ(boxes.shown.last(), QStringLiteral("printer error"));
  EXPECT_FALSE(queue.isAsking());
}

}  // namespace
