#include "app/core/shelf/VPStorageManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "app/core/shelf/QRNParsedModel.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_cloud_account.h"

namespace {

// Ten rows of every kind of owner and origin, with "ann" signed in:
//   r1 ann cloud ref-A    r2 ann cloud ref-B    r3 ann local
//   r4 nobody local        r5 nobody cloud ref-A r6 bob cloud ref-A
//   r7 bob cloud ref-C     r8 bob local           r9 "" local
//   r10 nobody local ref-D
void tenRows(ShelfStoreFixture& f) {
  const QString ann = QStringLiteral("ann");
  const QString bob = QStringLiteral("bob");
  f.row(QStringLiteral("r1"), ann, true, QStringLiteral("ref-A"));
  f.row(QStringLiteral("r2"), ann, true, QStringLiteral("ref-B"));
  f.row(QStringLiteral("r3"), ann, false);
  f.row(QStringLiteral("r4"), {}, false);
  f.row(QStringLiteral("r5"), {}, true, QStringLiteral("ref-A"));
  f.row(QStringLiteral("r6"), bob, true, QStringLiteral("ref-A"));
  f.row(QStringLiteral("r7"), bob, true, QStringLiteral("ref-C"));
  f.row(QStringLiteral("r8"), bob, false);
  f.row(QStringLiteral("r9"), QString(QLatin1String("")), false);
  f.row(QStringLiteral("r10"), {}, false, QStringLiteral("ref-D"));
  f.storage->saveLoginForUsername(ann, QStringLiteral("token"), QStringLiteral("token-secret"));
}

QRNParsedModel parsed(const char* reference) {
  QRNParsedModel model;
  model.modelReference = QString::fromLatin1(reference);
  model.modelName = QStringLiteral("cloud ") + QString::fromLatin1(reference);
  model.modelFileName = QStringLiteral("c.stl");
  return model;
}

TEST(VPStorageManagerTest, TheFiveQueriesSelectWithTheStoresNullLogic) {
  struct Case {
    const char* name;
    std::function<void(VPStorageManager&)> run;
    QStringList left;  // the rows still in the store
  };
  const std::vector<Case> cases = {
      // Q3 selects unlisted references of anyone, listed ones of others,
      // and reference-less rows of other owners ("" counts as an owner);
      // of those only downloaded copies go: other owners' local models stay.
      {"Q3 cloud clean-up",
       [](VPStorageManager& s) { s.deleteModelsIfNotPresentInArray({parsed("ref-A")}); },
       {"r1", "r10", "r3", "r4", "r5", "r8", "r9"}},
      {"Q3 with an empty list",
       [](VPStorageManager& s) { s.deleteModelsIfNotPresentInArray({}); },
       {"r1", "r10", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}},
      // Q4: the user's rows and every cloud row.
      {"Q4 sign-out",
       [](VPStorageManager& s) {
         s.deleteCurrentUserContents(false);
         s.deleteCurrentLogin();
       },
       {"r10", "r4", "r8", "r9"}},
      // Q5: every row with an owner (the empty text too) or from the cloud.
      {"Q5 environment change", [](VPStorageManager& s) { s.deleteUserDataifLoggedIn(); }, {"r10", "r4"}},
  };
  for (const Case& c : cases) {
    ShelfStoreFixture f;
    ASSERT_TRUE(f.opened);
    // The sample rows are not part of this table.
    f.storage->deleteSelectedModels(f.storage->retrieveModelsFromDatabase());
    tenRows(f);
    c.run(*f.storage);
    QStringList expected = c.left;
    expected.sort();
    EXPECT_EQ(f.storedNames(), expected) << c.name;
    // The same after a restart: the deletions were saved.
    f.reopen();
    EXPECT_EQ(f.storedNames(), expected) << c.name << " after a restart";
  }
}

TEST(VPStorageManagerTest, ReferenceLookupsFollowTheUserAndTheUnsetName) {
  ShelfStoreFixture f;
  tenRows(f);
  // Q1: the signed-in user's row of that reference only.
  ASSERT_NE(f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-A")), nullptr);
  EXPECT_EQ(f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-A"))->description(), QStringLiteral("r1"));
  EXPECT_EQ(f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-C")), nullptr);
  EXPECT_EQ(f.storage->fetchModeliFPresentWithReference(std::nullopt), nullptr);
  // Nobody ever signed in: the row of that reference without an owner.
  f.storage->printModel()->username.reset();
  EXPECT_EQ(f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-A"))->description(), QStringLiteral("r5"));
  // After a sign-out (the empty text) no row matches.
  f.storage->deleteCurrentLogin();
  EXPECT_EQ(f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-A")), nullptr);
}

TEST(VPStorageManagerTest, CloudModelsUpdateTheUsersRowOrMakeANewOne) {
  ShelfStoreFixture f;
  tenRows(f);
  QRNParsedModel known = parsed("ref-A");
  known.modelName = QStringLiteral("renamed in the cloud");
  known.supportedPrintOptions = QStringLiteral("korvo3");
  known.modelValidationComplete = true;
  QRNParsedModel fresh = parsed("ref-E");
  f.storage->storeModelsToDatabase({known, fresh});
  const auto r1 = f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-A"));
  EXPECT_EQ(r1->description(), QStringLiteral("r1"));  // the name stays the row's
  EXPECT_EQ(r1->supportedPrintOptions, QStringLiteral("korvo3"));
  EXPECT_TRUE(r1->modelValidationComplete);
  const auto e = f.storage->fetchModeliFPresentWithReference(QStringLiteral("ref-E"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->username, QStringLiteral("ann"));
  EXPECT_EQ(e->isFromCloud, true);
  EXPECT_EQ(e->description(), QStringLiteral("cloud ref-E"));
}

TEST(VPStorageManagerTest, ListingFiltersSortsAndSearches) {
  ShelfStoreFixture f;
  f.storage->deleteSelectedModels(f.storage->retrieveModelsFromDatabase());
  struct Made {
    const char* name;
    const char* path;
    int day;
    double volume;
    StoreOptional<QString> owner;
  };
  const Made made[] = {
      {"Crème brûlée", "/m/creme.STL", 3, 2.0, {}},
      {"vase", "/m/vase.obj", 1, 9.0, {}},
      {"Bracket", "/m/bracket.korvo3", 2, 1.0, {}},
      {"100% fill_test", "/m/fill.zpb", 4, 5.0, {}},
      {"apple", "/m/apple.ply", 5, 3.0, QStringLiteral("ann")},
      {"other's", "/m/o.stl", 6, 4.0, QStringLiteral("bob")},
  };
  for (const Made& m : made) {
    auto row = f.storage->insertModel();
    row->modelName = QString::fromUtf8(m.name);
    row->modelPath = QString::fromLatin1(m.path);
    row->dateCreated = QDateTime(QDate(2024, 1, m.day), QTime(12, 0));
    row->geometryVolume = m.volume;
    row->username = m.owner;
  }
  f.storage->saveChanges();
  f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));

  auto list = [&](const std::optional<QString>& search, int sort, bool ascending, int filter) {
    QString error;
    const auto rows = f.storage->fetchModels(search, sort, ascending, filter, &error);
    EXPECT_TRUE(rows.has_value()) << error.toStdString();
    return rows ? f.names(*rows) : QStringList();
  };
  const QStringList all = {"vase", "Bracket", "Crème brûlée", "100% fill_test", "apple"};
  // Filters: 0 nothing, 1 model files, 2 print files, 3 both; bob's row never.
  EXPECT_TRUE(list(std::nullopt, 1, true, 0).isEmpty());
  EXPECT_EQ(list(std::nullopt, 1, true, 1), (QStringList{"vase", "Crème brûlée", "apple"}));
  EXPECT_EQ(list(std::nullopt, 1, true, 2), (QStringList{"Bracket", "100% fill_test"}));
  EXPECT_EQ(list(std::nullopt, 1, true, 3), all);
  // Sorts: 1 by date (the shelf lists the newest first), 0 by name ignoring
  // case, 2 by volume.
  EXPECT_EQ(list(std::nullopt, 1, false, 3),
            (QStringList{"apple", "100% fill_test", "Crème brûlée", "Bracket", "vase"}));
  EXPECT_EQ(list(std::nullopt, 0, true, 3),
            (QStringList{"100% fill_test", "apple", "Bracket", "Crème brûlée", "vase"}));
  EXPECT_EQ(list(std::nullopt, 2, true, 3),
            (QStringList{"Bracket", "Crème brûlée", "apple", "100% fill_test", "vase"}));
  // Searches ignore case and accents; blanks filter nothing; LIKE's
  // wildcards and quotes are plain characters.
  EXPECT_EQ(list(QStringLiteral("CREME"), 0, true, 3), (QStringList{"Crème brûlée"}));
  EXPECT_EQ(list(QStringLiteral("brulee"), 0, true, 3), (QStringList{"Crème brûlée"}));
  EXPECT_EQ(list(QStringLiteral("  \n"), 1, true, 3), all);
  EXPECT_EQ(list(QStringLiteral("%"), 0, true, 3), (QStringList{"100% fill_test"}));
  EXPECT_EQ(list(QStringLiteral("_"), 0, true, 3), (QStringList{"100% fill_test"}));
  EXPECT_TRUE(list(QStringLiteral("' OR 1=1 --"), 0, true, 3).isEmpty());
  // Only the keys 0, 1 and 2 sort.
  QString error;
  EXPECT_FALSE(f.storage->fetchModels(std::nullopt, 7, true, 3, &error).has_value());
  EXPECT_FALSE(error.isEmpty());
}

// A name is taken only by a row of the user's shelf (or the cloud's) that
// bears exactly that name: file names here tell the cases apart.
TEST(VPStorageManagerTest, ANameIsTakenOnlyByTheSameNameOnTheUsersShelf) {
  ShelfStoreFixture f;
  f.storage->deleteSelectedModels(f.storage->retrieveModelsFromDatabase());
  for (const auto& [name, owner] : {std::pair{"Bracket", StoreOptional<QString>()},
                                    std::pair{"other's", StoreOptional<QString>(QStringLiteral("bob"))}}) {
    auto row = f.storage->insertModel();
    row->modelName = QString::fromUtf8(name);
    row->username = owner;
  }
  f.storage->saveChanges();
  struct Case {
    const char* name;
    bool taken;
  };
  for (const Case& c : {Case{"Bracket", true}, Case{"bracket", false}, Case{"BRACKET", false}, Case{"Bracket ", false},
                        Case{"other's", false}}) {
    EXPECT_EQ(f.storage->hasModelNamed(QString::fromUtf8(c.name)), c.taken) << c.name;
  }
}

TEST(VPStorageManagerTest, FirstLaunchMakesTheStateRowAndTwoSamplesOnce) {
  ShelfStoreFixture f(false);
  f.file(QStringLiteral("resources/Vase_faceted.stl"));
  f.file(QStringLiteral("resources/VERDALO_Vase.stl"));
  f.reopen();
  ASSERT_TRUE(f.opened);
  const auto state = f.storage->printModel();
  EXPECT_EQ(state->syncOnMobileData, true);
  EXPECT_EQ(state->units, 0);
  EXPECT_EQ(state->density, 1);
  EXPECT_EQ(state->firmwareVersion, QStringLiteral("2.4.1"));
  // Never signed in: unset, not NO.
  EXPECT_FALSE(state->isLoggedIn.has_value());
  EXPECT_FALSE(state->username.has_value());
  QString error;
  const auto samples = f.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(samples.size(), 2);
  EXPECT_EQ(samples[0]->description(), QStringLiteral("Vase_faceted"));
  EXPECT_EQ(samples[0]->volume, 0.0);
  EXPECT_EQ(samples[1]->description(), QStringLiteral("VERDALO_Vase"));
  EXPECT_EQ(samples[1]->volume, 1.0);
  EXPECT_EQ(samples[0]->modelPath, f.resources() + QStringLiteral("/Vase_faceted.stl"));
  EXPECT_TRUE(samples[0]->dateCreated.has_value());
  EXPECT_FALSE(samples[0]->username.has_value());
  // A later launch finds the row and adds no samples.
  f.storage->changeDensityValueTo(2);
  f.reopen();
  EXPECT_EQ(f.storage->retrieveModelsFromDatabase().size(), 2);
  EXPECT_EQ(f.storage->printModel()->density, 2);
}

TEST(VPStorageManagerTest, SettersSaveAtOnceAndTheSecretStaysOutOfTheStore) {
  ShelfStoreFixture f;
  f.storage->changeLayerValueForType(0);
  EXPECT_FLOAT_EQ(static_cast<float>(*f.storage->printModel()->layers), 0.1925f);
  f.storage->changeLayerValueForType(2);  // writes nothing
  f.storage->syncCloudDataEnabled(true);
  f.storage->changeUnitsValueTo(1);
  f.storage->skipEnabled(true);
  f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("tok"), QStringLiteral("very-secret"));
  EXPECT_FALSE(f.storage->hasChanges());
  f.reopen();
  const auto state = f.storage->printModel();
  EXPECT_FLOAT_EQ(static_cast<float>(*state->layers), 0.1925f);
  EXPECT_EQ(state->isCloudDataSynced, false);
  EXPECT_EQ(state->units, 1);
  EXPECT_EQ(state->skipLoginPage, true);
  EXPECT_EQ(state->username, QStringLiteral("ann"));
  EXPECT_TRUE(f.storage->isLoggedIn());
  EXPECT_EQ(f.secrets.secrets.value(QLatin1String(VPStorageManager::kTokenSecretKey)), QByteArray("very-secret"));
  QFile file(f.store->storePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QFile wal(f.store->storePath() + QStringLiteral("-wal"));
  wal.open(QIODevice::ReadOnly);
  EXPECT_FALSE((file.readAll() + wal.readAll()).contains("very-secret"));

  // Signing out clears the login; the user folder is then AS/"Users" itself.
  f.storage->deleteCurrentLogin();
  EXPECT_FALSE(f.secrets.secrets.contains(QLatin1String(VPStorageManager::kTokenSecretKey)));
  EXPECT_EQ(f.storage->printModel()->username, QString(QLatin1String("")));
  EXPECT_EQ(f.storage->printModel()->isCloudDataSynced, false);
  EXPECT_EQ(f.storage->getCurrentUserDirectory(), f.support() + QStringLiteral("/Users"));
}

TEST(VPStorageManagerTest, LabelsUnitsAndFileKinds) {
  EXPECT_EQ(VPStorageManager::layersStringForUnit(0, 0), QStringLiteral("0.200 mm"));
  EXPECT_EQ(VPStorageManager::layersStringForUnit(0, 1), QStringLiteral("0.070 mm"));
  EXPECT_EQ(VPStorageManager::layersStringForUnit(1, 0), QStringLiteral("0.008 in"));
  EXPECT_EQ(VPStorageManager::layersStringForUnit(1, 1), QStringLiteral("0.003 in"));
  EXPECT_EQ(VPStorageManager::layersStringForUnit(2, 0), QString());
  EXPECT_EQ(VPStorageManager::layersStringForUnit(0, 2), QString());
  EXPECT_TRUE(VPStorageManager::isModelSupportedWithFileName(QStringLiteral("Part.STL")));
  EXPECT_TRUE(VPStorageManager::isModelSupportedWithFileName(QStringLiteral("a.b.ply")));
  EXPECT_FALSE(VPStorageManager::isModelSupportedWithFileName(QStringLiteral("part.zpb")));
  EXPECT_FALSE(VPStorageManager::isModelSupportedWithFileName(QStringLiteral("part")));
  EXPECT_TRUE(VPStorageManager::isZPBModelWithFileName(QStringLiteral("x.KORVO3")));
}

TEST(VPStorageManagerTest, RemovesFilesOnlyInsideTheApplicationsFolder) {
  ShelfStoreFixture f;
  const QString inside = f.file(QStringLiteral("AS/PublicModels/a.stl"));
  const QString outside = f.file(QStringLiteral("elsewhere/keep.stl"));
  QDir().mkpath(f.support() + QStringLiteral("/Thumbnails"));
  // A link inside the folder to a file outside: the link may go, the
  // target stays.
  QFile::link(outside, f.support() + QStringLiteral("/Thumbnails/link.png"));
  f.storage->deleteModelPath(outside);
  f.storage->deleteModelPath(f.support() + QStringLiteral("/../elsewhere/keep.stl"));
  f.storage->deleteThumbnail(f.support() + QStringLiteral("/Thumbnails/link.png"));
  f.storage->deleteModelPath(inside);
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_FALSE(QFileInfo::exists(inside));
  EXPECT_FALSE(QFileInfo(f.support() + QStringLiteral("/Thumbnails/link.png")).isSymLink());
  EXPECT_TRUE(f.storage->deleteItemAtPath(f.support()).has_value());
  EXPECT_TRUE(QDir(f.support()).exists());

  // A sample row points into the resources: deleting the row leaves them.
  const QString sample = f.file(QStringLiteral("resources/Vase_faceted.stl"));
  auto row = f.storage->insertModel();
  row->modelPath = sample;
  f.storage->deleteModelPath(*row->modelPath);
  EXPECT_TRUE(QFileInfo::exists(sample));
}

TEST(VPStorageManagerTest, EnvironmentChangeForgetsTheLoginAndTheSignerAndTheCookiesOnlyWhenNobodyIsSignedIn) {
  // Who is signed in: the row without an account, the account with one
  // (the program's case: its row's login stays unset).
  enum class Login { Nobody, Row, AccountSignedOut, AccountSignedIn };
  for (const Login login : {Login::Nobody, Login::Row, Login::AccountSignedOut, Login::AccountSignedIn}) {
    CallLog log;
    FakeLoginCookies cookies{log};
    FakeTokenManager signer{log};
    FakeAccount account;
    account.loggedIn = login == Login::AccountSignedIn;
    account.user = account.loggedIn ? QStringLiteral("ann") : QString();
    ShelfStoreFixture f(false);
    f.cookies = &cookies;
    f.signer = &signer;
    if (login == Login::AccountSignedOut || login == Login::AccountSignedIn) f.account = &account;
    f.reopen();
    if (login == Login::Row)
      f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
    log.calls.clear();
    f.storage->deleteUserDataifLoggedIn();
    const bool signedIn = login == Login::Row || login == Login::AccountSignedIn;
    const QStringList expected =
        signedIn ? QStringList{QStringLiteral("clear tokens")}
                 : QStringList{QStringLiteral("remove all cookies"), QStringLiteral("clear tokens")};
    EXPECT_EQ(log.calls, expected) << static_cast<int>(login);
    // The account's stored login goes with the rest: signed in, the next
    // environment's servers would get its token pair.
    EXPECT_EQ(account.deletedLogins, f.account ? 1 : 0) << static_cast<int>(login);
  }
}

TEST(VPStorageManagerTest, UserFolderGoesOnlyForASignedInUserWithAName) {
  ShelfStoreFixture f;
  const QString kept = f.file(QStringLiteral("AS/Users/bob/b.stl"));
  // Nobody signed in: the per-user folder would be every user's folder.
  f.storage->deleteCurrentUserContents(true);
  f.storage->deleteUserDataifLoggedIn();
  EXPECT_TRUE(QFileInfo::exists(kept));
  // A name of dots names no folder of its own either.
  f.storage->saveLoginForUsername(QStringLiteral(".."), QStringLiteral("t"), QStringLiteral("s"));
  f.storage->deleteCurrentUserContents(true);
  EXPECT_TRUE(QFileInfo::exists(kept));
  f.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  const QString annsFile = f.file(QStringLiteral("AS/Users/ann/a.stl"));
  f.storage->deleteCurrentUserContents(true);
  EXPECT_FALSE(QFileInfo::exists(annsFile));
  EXPECT_TRUE(QFileInfo::exists(kept));
}

// Signing out, with or without the user's folder, and changing the server
// environment remove the copies of cloud models and keep every model whose
// only copy is here: it returns to the shelf of nobody signed in, its file
// in the public model folder.
TEST(VPStorageManagerTest, SignOutAndEnvironmentChangeKeepTheModelsWhoseOnlyCopyIsHere) {
  struct CleanUp {
    const char* name;
    bool removesFolder;
    // A model whose upload was answered stays the user's creation.
    bool keepsUploads;
    std::function<void(VPStorageManager&)> run;
  };
  const std::vector<CleanUp> cleanUps = {
      {"sign-out clearing data", true, true,
       [](VPStorageManager& s) {
         s.deleteCurrentUserContents(true);
         s.deleteCurrentLogin();
       }},
      {"sign-out", false, true,
       [](VPStorageManager& s) {
         s.deleteCurrentUserContents(false);
         s.deleteCurrentLogin();
       }},
      {"environment change", true, false, [](VPStorageManager& s) { s.deleteUserDataifLoggedIn(); }},
  };
  for (const CleanUp& cleanUp : cleanUps) {
    ShelfStoreFixture f;
    f.storage->deleteSelectedModels(f.storage->retrieveModelsFromDatabase());
    const QString ann = QStringLiteral("ann");
    const auto made = [&](const char* name, StoreOptional<QString> owner, bool cloud, const char* reference, int origin,
                          const QString& relative) {
      auto row = f.row(QString::fromLatin1(name), owner, cloud);
      if (reference) row->modelReference = QString::fromLatin1(reference);
      if (origin) {
        row->modelOrigin = origin;
      } else {
        row->modelOrigin.reset();
      }
      row->modelPath = f.file(relative, QByteArray("solid ") + name);
      row->modelThumbnailPath = f.file(QStringLiteral("AS/Thumbnails/%1.png").arg(QLatin1String(name)));
      return row;
    };
    // Never uploaded, uploaded and not yet listed, stored before origins
    // were recorded: the only copies. The name "Sent.stl" is taken.
    made("Draft", ann, false, nullptr, 0, QStringLiteral("AS/Users/ann/Draft.stl"));
    auto sent = made("Sent", ann, true, "c-1", QRNModel::kOriginMadeHere, QStringLiteral("AS/Users/ann/c-1_Sent.stl"));
    sent->modelFileName = QStringLiteral("Sent.stl");
    sent->modelCreator = ann;
    made("Old", ann, true, "c-9", 0, QStringLiteral("AS/Users/ann/c-9_Old.stl"));
    const QString taken = f.file(QStringLiteral("AS/PublicModels/Sent.stl"), "someone else's");
    // On the cloud: a listed upload and a downloaded copy go.
    made("Listed", ann, true, "c-2", QRNModel::kOriginMadeHereListed, QStringLiteral("AS/Users/ann/c-2_Listed.stl"));
    made("Copy", ann, true, "c-3", QRNModel::kOriginDownloaded, QStringLiteral("AS/Users/ann/c-3_Copy.stl"));
    // Another user's own model is not touched, their copy goes; nobody's
    // local model stays.
    made("Bobs", QStringLiteral("bob"), true, "c-4", QRNModel::kOriginMadeHere,
         QStringLiteral("AS/Users/bob/c-4_Bobs.stl"));
    made("BobsCopy", QStringLiteral("bob"), true, "c-5", QRNModel::kOriginDownloaded,
         QStringLiteral("AS/Users/bob/c-5_BobsCopy.stl"));
    made("Mine", {}, false, nullptr, 0, QStringLiteral("AS/PublicModels/Mine.stl"));
    f.storage->saveChanges();
    f.storage->saveLoginForUsername(ann, QStringLiteral("t"), QStringLiteral("s"));

    cleanUp.run(*f.storage);
    EXPECT_FALSE(f.storage->isLoggedIn()) << cleanUp.name;
    f.reopen();
    EXPECT_EQ(f.storedNames(), (QStringList{"Bobs", "Draft", "Mine", "Old", "Sent"})) << cleanUp.name;
    EXPECT_EQ(QDir(f.support() + QStringLiteral("/Users/ann")).exists(), !cleanUp.removesFolder) << cleanUp.name;
    EXPECT_FALSE(QFileInfo::exists(f.support() + QStringLiteral("/Thumbnails/Copy.png")));
    EXPECT_TRUE(QFileInfo::exists(f.support() + QStringLiteral("/Thumbnails/Sent.png")));
    // Signed out, the shelf lists the kept models with their files.
    const auto listed = f.storage->fetchModels(std::nullopt, VPStorageManager::kSortByName, true, 3, nullptr);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(f.names(*listed), (QStringList{"Draft", "Mine", "Old", "Sent"}));
    QStringList places;
    for (const auto& row : *listed) {
      QFile file(row->modelPath.value_or(QString()));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row->description().toStdString();
      EXPECT_EQ(file.readAll(), QByteArray("solid ") + row->description().toLatin1());
      EXPECT_FALSE(row->isFromCloud.value_or(true));
      const bool keptAsCreation = cleanUp.keepsUploads && row->description() == QLatin1String("Sent");
      EXPECT_EQ(row->modelReference,
                keptAsCreation ? StoreOptional<QString>(QStringLiteral("c-1")) : StoreOptional<QString>())
          << cleanUp.name << " " << row->description().toStdString();
      EXPECT_FALSE(row->username.has_value());
      places.append(row->modelPath->mid(f.support().size()) + QLatin1Char(' ') +
                    row->modelFileName.value_or(QString()));
    }
    EXPECT_EQ(places, (QStringList{"/PublicModels/Draft.stl Draft.stl", "/PublicModels/Mine.stl Mine.stl",
                                   "/PublicModels/Old.stl Old.stl", "/PublicModels/Sent-1.stl Sent-1.stl"}));
    QFile other(taken);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone else's"));
    EXPECT_TRUE(QFileInfo::exists(f.support() + QStringLiteral("/Users/bob/c-4_Bobs.stl")));
    EXPECT_EQ(f.names(f.storage->uploadsKeptFor(ann)),
              cleanUp.keepsUploads ? QStringList{QStringLiteral("Sent")} : QStringList())
        << cleanUp.name;
    EXPECT_TRUE(f.storage->uploadsKeptFor(QStringLiteral("bob")).isEmpty());
  }
}

TEST(VPStorageManagerTest, ReplacingTheSampleClearsOnlyItsThumbnail) {
  ShelfStoreFixture f;
  const QString picture = f.file(QStringLiteral("AS/Thumbnails/vase.png"));
  for (const auto& row : f.storage->retrieveModelsFromDatabase()) {
    row->modelThumbnailPath = picture;
    row->isThumbnailGenerated = true;
  }
  f.storage->saveChanges();
  f.storage->replaceDefaultModel();
  f.reopen();
  const auto rows = f.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_FALSE(rows[0]->modelThumbnailPath.has_value());
  EXPECT_FALSE(rows[0]->isThumbnailGenerated);
  EXPECT_EQ(rows[1]->modelThumbnailPath, picture);
  EXPECT_FALSE(QFileInfo::exists(picture));
}

TEST(VPStorageManagerTest, DownloadedFileBecomesALocalRow) {
  ShelfStoreFixture f;
  const QString print = f.file(QStringLiteral("AS/KorvoFiles/my%20part.v2.korvo3"));
  const auto row = f.storage->addDownloadedFileToShelf(print);
  EXPECT_EQ(row->description(), QStringLiteral("my part"));
  EXPECT_EQ(row->isKorvoFile, true);
  EXPECT_EQ(row->fileType, 1);
  EXPECT_EQ(row->modelDensity, f.storage->printModel()->density);
  EXPECT_EQ(row->isModelPresent, true);
  EXPECT_FALSE(f.storage->hasChanges());
}

}  // namespace
