#pragma once
// The token-minting endpoint: trades an identity's ID token for a back-end
// token of one business it belongs to. {"data":{"idNegocioSolicitado":…}} or
// {"data":{}} in (with "idConcesion", the acting employee's grant, when one is
// held); {"result":{"jwt","expiresAt","idNegocio","idEmpleado"}} out. Without a
// request the identity's own business is chosen; an identity without any
// business gets a token without "id_negocio".

#include "backend/identity/identity_config.h"

#include <QCoro/QCoroTask>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

class AccountService;
class BusinessAccess;

class BackendTokenMinter {
public:
    BackendTokenMinter(const IdentityConfig& config, AccountService& accounts, BusinessAccess& access)
        : config_(config), accounts_(accounts), access_(access) {}

    QCoro::Task<gateway::HttpResponse> mint(const gateway::HttpRequest& request);

private:
    const IdentityConfig& config_;
    AccountService& accounts_;
    BusinessAccess& access_;
};

}  // namespace identity
