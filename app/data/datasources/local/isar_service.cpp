#include "data/datasources/local/isar_service.h"

#include "data/datasources/local/local_store.h"
#include "data/datasources/local/local_store_exception.h"
#include "data/datasources/local/store_state_error.h"

#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Lives until the process ends and is never destroyed: closing at static
// destruction would outlive the SQL driver. Committed data is on disk already.
IsarService*& shared() {
    static IsarService* instance = nullptr;
    return instance;
}
}  // namespace

IsarService::IsarService(std::unique_ptr<LocalStore> db) : db_(std::move(db)) {}
IsarService::~IsarService() = default;

QCoro::Task<> IsarService::init() {
    if (shared()) co_return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) throw LocalStoreException(u"No hay carpeta de documentos para la base local."_s);
    std::unique_ptr<LocalStore> store = LocalStore::open(folder);
    if (!shared()) shared() = new IsarService(std::move(store));
    co_return;
}

IsarService& IsarService::instance() {
    if (!shared()) throw StoreStateError(u"IsarService no ha sido inicializado. Llama a init() primero."_s);
    return *shared();
}

bool IsarService::isInitialized() { return shared() != nullptr; }
