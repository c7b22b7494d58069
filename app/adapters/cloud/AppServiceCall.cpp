/*
 * Asks the signer for one set of OAuth values and copies them by key into a new authorization
 * element, then adds the client address.
 */
#include "app/adapters/cloud/AppServiceCall.h"

#include "app/adapters/cloud/VmVelmoraOAuth.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSRecords.h"

std::shared_ptr<tns1app_VelmoraAuthorization> appServiceAuthorization(VmVelmoraOAuth& oauth,
                                                                      const QString& clientIpAddress) {
  // Signed once for the whole element, because the nonce, timestamp and signature have to come
  // from the same set. A key missing from the map yields an empty string.
  const QMap<QString, QString> signed_ = oauth.generateAuthorizationSOAPDic();
  auto authorization = std::make_shared<tns1app_VelmoraAuthorization>();
  authorization->setOAuthConsumerKey(signed_.value(QStringLiteral("OAuthConsumerKey")));
  authorization->setOAuthNonce(signed_.value(QStringLiteral("OAuthNonce")));
  authorization->setOAuthSignature(signed_.value(QStringLiteral("OAuthSignature")));
  authorization->setOAuthSignatureMethod(signed_.value(QStringLiteral("OAuthSignatureMethod")));
  authorization->setOAuthTimestamp(signed_.value(QStringLiteral("OAuthTimestamp")));
  authorization->setOAuthToken(signed_.value(QStringLiteral("OAuthToken")));
  authorization->setOAuthVersion(signed_.value(QStringLiteral("OAuthVersion")));
  authorization->setClientIpAddress(clientIpAddress);
  return authorization;
}
