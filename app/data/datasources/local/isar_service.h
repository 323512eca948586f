#pragma once
// The one open local object database of the process. Start-up awaits init()
// once; everyone else reads instance().db().

#include <QCoro/QCoroTask>

#include <memory>

class LocalStore;

class IsarService {
public:
    // Opens the store in the application documents folder; a second call does nothing.
    static QCoro::Task<> init();
    // Throws StoreStateError before init() has completed.
    static IsarService& instance();
    static bool isInitialized();

    LocalStore& db() const { return *db_; }

    ~IsarService();

private:
    explicit IsarService(std::unique_ptr<LocalStore> db);
    std::unique_ptr<LocalStore> db_;
};
