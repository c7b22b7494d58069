// The application's one gateway to the object store: the application-state
// row (print settings, login, sync flags, firmware versions) whose setters
// save at once, the shelf rows with their queries, the two sample models of
// the first launch, the per-user content folder, and which file names are
// models or print files. Storage errors are logged, not shown; a failed save
// keeps the change for the next one. Files are removed only inside the
// application's folder. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/base/CloudShelfState.h"
#include "app/core/printers/DisplayUnits.h"
#include "app/core/shelf/ShelfNames.h"
#include "app/ports/ApplicationStore.h"
#include "app/ports/ShelfRepository.h"
#include "app/ports/StoreEntities.h"

class Account;
class IAlerts;
class LoginCookies;
class OAuthTokenManager;
class QRNParsedModel;
class SecretStore;
class StorePredicate;

class VPStorageManager : public QObject,
                         public ApplicationStore,
                         public ShelfNames,
                         public DisplayUnits,
                         public CloudShelfState {
  Q_OBJECT
 public:
  // What the first launch takes from the print-settings presets: the
  // Custom preset's values and the presets' firmware versions.
  struct FirstLaunchSettings {
    StoreOptional<double> layers;
    StoreOptional<int> layerType;
    StoreOptional<int> density;
    StoreOptional<int> rafts;
    StoreOptional<int> supports;
    StoreOptional<int> patterns;
    StoreOptional<QString> firmwareVersion;
    StoreOptional<QString> minFirmwareVersion;
  };

  struct Context {
    ShelfRepository* repository = nullptr;
    // The support folder AS: user folders, public models, thumbnails.
    QString applicationSupport;
    // Where the sample models lie (the program's resources).
    QString resourcesDirectory;
    // Tells the user when a damaged store was moved aside.
    IAlerts* alerts = nullptr;
    // Keeps the token secret (never the store).
    SecretStore* secrets = nullptr;
    // The signed-in account, when the application has one: the login state,
    // the user name and the stored login are then its own, not the row's.
    Account* account = nullptr;
    // Made once, at the first launch, for the first application-state row.
    std::function<FirstLaunchSettings()> firstLaunchSettings;
    // Its cookie store loses every cookie at an environment change while
    // nobody is signed in.
    LoginCookies* cookies = nullptr;
    // Forgets the request signer's token and secret when the login goes.
    OAuthTokenManager* signer = nullptr;
  };

  // Shelf listing: sort keys and filter bits.
  static constexpr int kSortByName = 0;
  static constexpr int kSortByDate = 1;
  static constexpr int kSortByVolume = 2;
  static constexpr int kFilterModelFiles = 1;
  static constexpr int kFilterPrintFiles = 2;
  // The key under which the token secret is kept in the secret store.
  static constexpr const char* kTokenSecretKey = "com.dralvik.Velmora.authTokenSecret";
  static constexpr const char* kSampleModel = "Vase_faceted";
  static constexpr const char* kVerdaloSampleModel = "VERDALO_Vase";

  explicit VPStorageManager(Context context, QObject* parent = nullptr);
  ~VPStorageManager() override;

  // The store as the launch and quitting use it.
  bool open(AppError* error) override { return initializeApplicationStorageMac(error); }
  bool isOpen() const override;
  bool hasChanges() const override;
  bool save(QString* reason) override;
  void replaceDefaultModel() override;

  // Opens the store and loads the application-state row, making it (with
  // the sample models) on the first launch. A store that was damaged and
  // moved aside is told to the user.
  bool initializeApplicationStorageMac(AppError* error);
  // The application-state row; null before the store is open.
  std::shared_ptr<VelmoraPrintModel> printModel() const { return printModel_; }
  // "3ds", "stl", "3dm", "obj", "ply", "korvo3".
  QStringList supportedFiles() const;

  // Login state in the row (the token secret goes to the secret store).
  void saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret);
  // Signs out: the signer's token pair, the row's login and, with an
  // account, the account's stored login and its secrets go.
  void deleteCurrentLogin();
  // Sign-out clean-up: the user's downloaded copies of cloud models go
  // (and every other owner's), while a model whose only copy is here stays
  // on the shelf as a local model, its file moved out of the user's folder
  // into the public model folder. One whose upload the service answered
  // keeps the creation's reference and its creator (the user): it is that
  // creation again when the same user signs in (uploadsKeptFor). With
  // `removeFolder` the user's folder goes too, unless a kept file could not
  // leave it; only when a user name is known. Saves.
  void deleteCurrentUserContents(bool removeFolder);
  // The local models kept at a sign-out whose upload the service answered
  // for `user`: each is that user's creation.
  QList<std::shared_ptr<QRNModel>> uploadsKeptFor(const QString& user);
  // Clean-up after the server environment changed: the sign-out clean-up
  // with the user's folder over every owner's rows (a model whose only copy
  // is here is kept the same way, with no creation of the old environment
  // kept for it), then the login goes, so that nothing of the old
  // environment's login reaches the new one's servers. A signed-in user
  // keeps the cookies.
  void deleteUserDataifLoggedIn();
  // Signed in, with a user name.
  bool isLoggedIn() const;
  // The signed-in user's name, unset when nobody ever signed in (with an
  // account: unset while nobody is signed in).
  StoreOptional<QString> currentUserName() const;

  // Setters of the application-state row; each saves at once.
  void skipEnabled(bool skip);
  void mobileSyncEnabled(bool enabled);
  // Stores the inverse: YES asks for a sync.
  void syncCloudDataEnabled(bool enabled) override;
  void changeLayersValueTo(float layers);
  void changeLayerType(int layerType);
  void changeLayerValueForType(int layerType);
  void changeDensityValueTo(int density);
  void changeRaftsValueTo(int rafts);
  void changeSupportsValueTo(int supports);
  void changeUnitsValueTo(int units) override;
  // The stored display units (none stored: 0, millimetres).
  int units() const override;
  void changePrintPatternValueTo(int value);
  void changePatternsValueTo(int patterns);

  // Shelf rows.
  std::shared_ptr<QRNModel> insertModel();
  bool containsModel(const std::shared_ptr<QRNModel>& row) const;
  // The current user's row with that cloud reference; null for none.
  std::shared_ptr<QRNModel> fetchModeliFPresentWithReference(const std::optional<QString>& reference);
  // The current user's rows with that cloud reference.
  QList<std::shared_ptr<QRNModel>> fetchModelsWithReference(const QString& reference);
  void storeModelsToDatabase(const QList<QRNParsedModel>& models);
  // Of the rows a list no longer names, only downloaded copies go, with
  // their files and images. A model made here stays with its file: one the
  // list had named since its upload returns to the signed-in user's shelf as
  // a local model (its file where it lies), one the list has not named yet
  // is kept as it is, and so are another owner's models, rows whose origin
  // was never recorded and rows whose cloud deletion is not settled yet
  // (settleCloudDeletions). Answers the rows that became local models.
  QList<std::shared_ptr<QRNModel>> deleteModelsIfNotPresentInArray(const QList<QRNParsedModel>& models);
  QList<std::shared_ptr<QRNModel>> retrieveModelsFromDatabase();
  // The shelf listing; nothing with the reason when the store cannot
  // answer. Filter 0 lists nothing.
  std::optional<QList<std::shared_ptr<QRNModel>>> fetchModels(const std::optional<QString>& searchText, int sortBy,
                                                              bool ascending, int filterType, QString* error);
  // Rows of the current user or of nobody, or from the cloud.
  QList<std::shared_ptr<QRNModel>> fetchRowsOfUserOrCloud();
  // One of those rows bears exactly this model name, case included: file
  // names here tell "Cube" from "cube".
  bool hasModelNamed(const QString& name) override;
  void deleteSelectedModels(const QList<std::shared_ptr<QRNModel>>& rows);
  void deleteModel(const std::shared_ptr<QRNModel>& row);
  // The row goes with its model file and images (inside the application's
  // folder); does not save.
  void deleteModelWithFiles(const std::shared_ptr<QRNModel>& row);
  // A cloud deletion of the row is about to be sent: the row is marked as
  // asked for (cloudDeletionAsked) and saved first, on the disk before the
  // request leaves. The mark is settled by the answer or by the cloud's
  // list: a success takes the row off the shelf, and so does a complete
  // list asked for after the deletion was sent that no longer names the row
  // (the deletion took place, whether or not its answer came); a list asked
  // for after it that still names the row while no deletion of it is under
  // way clears the mark (the deletion did not take place; the row stays as
  // the cloud has it). A list asked for before cannot tell and settles
  // nothing; every list of a later run was asked for after.
  void cloudDeletionStarting(const std::shared_ptr<QRNModel>& row);
  // The deletion sent ended. A success takes a row still marked off the
  // shelf with its file and images, where its caller has not already; a
  // failure leaves the row and its mark for the next list to settle.
  void cloudDeletionEnded(const std::shared_ptr<QRNModel>& row, bool success);
  // A creation list is about to be asked for: the moment it was asked,
  // for settleCloudDeletions.
  quint64 cloudListAsked() { return ++cloudMoment_; }
  // The current user's deletion marks as a list asked for at `asked`
  // settles them (cloudDeletionStarting); a list cut short (not complete)
  // removes nothing. Does not save.
  void settleCloudDeletions(const QList<QRNParsedModel>& list, quint64 asked, bool complete);
  // Saves the rows' changes and tells the shelf (modelsChanged); a failure
  // is logged and the changes wait for the next save.
  bool saveContext();
  // Saves without telling the shelf (a row's picture or state changed).
  bool saveChanges() { return saveOrLog(); }
  // Saves one row's changes without telling the shelf (a download ended);
  // a Durable save is on the disk when it returns (a mark written just
  // before a request leaves).
  bool saveModel(const std::shared_ptr<QRNModel>& row,
                 ShelfRepository::Durability durability = ShelfRepository::Durability::Normal);

  // The signed-in user's content folder (AS/"Users" itself with no user
  // name), created when missing.
  QString getCurrentUserDirectory();
  // File removals inside the application's folder; others are refused.
  void deleteThumbnail(const QString& path);
  void deleteModelPath(const QString& path);
  // The reason when the file or folder could not be removed.
  std::optional<QString> deleteItemAtPath(const QString& path);
  bool isInsideApplicationFolder(const QString& path) const;

  bool isModelSupported(const QRNModel& row) const;
  static bool isModelSupportedWithFileName(const QString& fileName);
  static bool isZPBModelWithFileName(const QString& fileName);
  std::shared_ptr<QRNModel> addDownloadedFileToShelf(const QString& path);

  static QString getUnits(bool inches);
  static float convertToInches(float millimetres);
  static QString layersStringForUnit(int unit, int layerType);

  const QString& applicationSupport() const { return context_.applicationSupport; }
  QString sampleModelPath(const char* name) const;

 signals:
  // Rows were inserted into or deleted from the shelf.
  void modelsChanged();

 private:
  bool saveOrLog();
  // Sets one attribute of the application-state row and saves.
  template <class T, class V>
  void setAndSave(StoreOptional<T> VelmoraPrintModel::*attribute, V value) {
    if (!printModel_) return;
    (*printModel_).*attribute = value;
    saveOrLog();
  }
  void loadSampleModelsMac();
  // Clears the upload marks a run left when it ended (no upload runs yet).
  void endUploadsOfLastRun();
  QList<std::shared_ptr<QRNModel>> select(const StorePredicate& predicate);
  void removeUserFolderOfSignedInUser();
  // The clean-up of `deleteCurrentUserContents` over the rows of
  // `selection`; does not save.
  void clearUserContents(const StorePredicate& selection, bool removeFolder, bool keepUploads);
  // Not a copy of something on the cloud, and its file is here.
  static bool isOnlyCopyHere(const QRNModel& row);
  // The row becomes a local model of nobody signed in; its file leaves
  // `userFolder`. With `keepUpload` a row whose upload was answered keeps
  // the creation's reference. False when the file could not be moved.
  bool keepAsLocalModel(const std::shared_ptr<QRNModel>& row, const QString& userFolder, bool keepUpload);

  Context context_;
  std::shared_ptr<VelmoraPrintModel> printModel_;
  // Rows whose cloud deletion was sent in this run and has not ended.
  QList<std::shared_ptr<QRNModel>> cloudDeletionsUnderWay_;
  // The moments of this run: each deletion sent and each list asked for
  // takes the next one.
  quint64 cloudMoment_ = 0;
  // When each row's latest cloud deletion of this run was sent, by store id.
  QHash<qint64, quint64> cloudDeletionSent_;
};
