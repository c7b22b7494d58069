/*
 * Tests of an OAuth 1 request signer that has three ways to sign: one for the request token, one
 * for REST and one for SOAP. The clock and the random source are passed in, so nonce, timestamp
 * and signature come out the same on each run and can be compared with fixed strings. The first
 * two ways return a list whose sixth entry is the signature, and the third returns a dictionary.
 * Signing also leaves state on the object (nonce, timestamp and the collected parameter names),
 * which several tests read afterwards.
 */
#include "app/adapters/cloud/VmVelmoraOAuth.h"

#include <gtest/gtest.h>

#include "app/adapters/cloud/UrlTypes.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/log_capture.h"

namespace {

// An OAuth 1 signature covers the request address, so the golden signatures hold for the
// production table alone. A change to those addresses needs new vectors.
UrlTypes productionUrls() {
  UrlTypes urls(UrlConfiguration{}, QStringLiteral("1.0"));
  urls.setproductionURls();
  return urls;
}

constexpr const char* kToken = "req42token";
// The slash and the plus change under percent-encoding, so the vectors can tell a signing key
// built from the encoded secret from one built from the raw secret.
constexpr const char* kTokenSecret = "s3cr/et+1";

// Golden signatures from tests/app/adapters/cloud/oauth_vectors.py, which
// computes them with Python's hmac, hashlib and urllib:
//   python3 tests/app/adapters/cloud/oauth_vectors.py
TEST(VmVelmoraOAuthTest, SignaturesMatchTheIndependentlyComputedVectors) {
  // The signer takes the table by address, so the table is declared first and outlives each signer
  // made in the loop.
  const UrlTypes urls = productionUrls();
  enum class Kind { RequestToken, Rest, Soap };
  struct Case {
    const char* name;
    Kind kind;
    bool withToken;
    // No value, an empty string and a filled one are three different inputs: the two REST cases
    // without a token expect different signatures for an empty stored token and for none.
    std::optional<QString> storedAuthToken;  // the REST signing's question
    const char* signature;
  };
  const Case cases[] = {
      {"request token, no token", Kind::RequestToken, false, {}, "LhhFgwxfyBWc+zfCxEj8owiosZU="},
      {"request token, with token", Kind::RequestToken, true, {}, "q+ElX3zdmxeIHm05bo+zOeZcBIE="},
      {"rest, stored token", Kind::Rest, true, QStringLiteral("stored"), "B5G7Mhn6sjt4br91p4libjWKk30="},
      {"rest, stored empty token", Kind::Rest, false, QString(), "Ng+vePThR46eB2GrzC5MIMQdnpM="},
      {"rest, no stored token", Kind::Rest, false, std::nullopt, "uXpR6el4ebqIpSnZ5c8Gj/ELl/s="},
      {"soap, no token", Kind::Soap, false, {}, "PKD4rg2+qcvq2WWbOycD5ZewKog="},
      {"soap, with token", Kind::Soap, true, {}, "ddrTDi9S3GC6ozYujBo64fmjycM="},
  };
  for (const Case& c : cases) {
    // A fresh signer for each case, so that a token set for one case cannot reach the signature of
    // the next.
    VmVelmoraOAuth oauth(&urls, cloud_test::fixedOAuthSources());
    oauth.setBaseURL(urls.vm_RequestUnauthorizedTokenURL);
    oauth.setOAuthCallback(urls.oauthCallBackURLLink);
    if (c.withToken) {
      oauth.setToken(QLatin1String(kToken));
      oauth.setTokenSecret(QLatin1String(kTokenSecret));
    }
    oauth.setStoredAuthTokenSource([stored = c.storedAuthToken] { return stored; });
    QString signature;
    switch (c.kind) {
      case Kind::RequestToken:
        // QList::value gives an empty string when the list is too short, so a missing signature
        // fails the comparison instead of stopping the program.
        signature = oauth.generateAuthorizationParams().value(5);
        break;
      case Kind::Rest:
        signature = oauth.generateAuthorizationParamsZPB().value(5);
        break;
      case Kind::Soap:
        signature = oauth.generateAuthorizationSOAPDic().value(QStringLiteral("OAuthSignature"));
        break;
    }
    EXPECT_EQ(signature, QLatin1String(c.signature)) << c.name;
    // Read after signing, so it also shows that renewing the pair from the fixed sources yields
    // the same nonce again.
    EXPECT_EQ(oauth.OAuthNonce, QStringLiteral("1311768467")) << c.name;
  }
}

TEST(VmVelmoraOAuthTest, TheSigningsCollectTheirParametersInOrderAndKeepTheCallbackEncodedOnce) {
  const UrlTypes urls = productionUrls();
  VmVelmoraOAuth oauth(&urls, cloud_test::fixedOAuthSources());
  oauth.setOAuthCallback(QStringLiteral("https://www.velmora.com/"));
  // The setter itself encodes the callback, so callers pass it plain. An encoded address would
  // have its percent signs escaped again, %3A becoming %253A.
  EXPECT_EQ(oauth.OAuthCallback, QStringLiteral("https%3A%2F%2Fwww.velmora.com%2F"));
  oauth.generateAuthorizationParams();
  // The callback comes last here, not in its alphabetical place before oauth_consumer_key.
  EXPECT_EQ(oauth.keys, (QStringList{"oauth_consumer_key", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
                                     "oauth_version", "oauth_callback"}));
  oauth.setToken(QLatin1String(kToken));
  oauth.generateAuthorizationSOAPDic();
  // The second signing starts its list afresh instead of adding to the first. The callback, still
  // set, is left out, and the token stands between timestamp and version.
  EXPECT_EQ(oauth.keys, (QStringList{"oauth_consumer_key", "oauth_nonce", "oauth_signature_method", "oauth_timestamp",
                                     "oauth_token", "oauth_version"}));
  EXPECT_EQ(oauth.soapSvcUrl(), urls.velmoraAPI + QStringLiteral("1_1/VelmoraAppWS.svc"));
}

TEST(VmVelmoraOAuthTest, PercentEncodingKeepsTheUnreservedSetAndWritesUtf8BytesInUpperCase) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"AZaz09-._~", "AZaz09-._~"},
               {"a b+c/d:e", "a%20b%2Bc%2Fd%3Ae"},
               {"%3A", "%253A"},
               {"\xC3\xA9", "%C3%A9"},
               {"", ""}};
  // Each pair is checked in both directions. The third shows that encoding is not idempotent, and
  // the fourth that one character of two UTF-8 bytes becomes two escapes.
  for (const auto& c : cases) {
    EXPECT_EQ(VmVelmoraOAuth::encodedOAuthParameterForString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
        << c.in;
    EXPECT_EQ(VmVelmoraOAuth::unencodedOAuthParameterForString(QString::fromUtf8(c.out)), QString::fromUtf8(c.in));
  }
}

TEST(VmVelmoraOAuthTest, NoncesAreTenDigitsUnlessTheHighHalfIsZeroAndTheSoapDictionaryCarriesTheSignedPair) {
  // Read in pairs, high half first: (0, 0x12345678), (1, 2) and (7, 9), one pair for each nonce.
  const quint32 values[] = {0, 0x12345678, 0x00000001, 0x00000002, 7, 9};
  // The counters live on the heap because the sources are copied into the signer. Copies of a
  // lambda still share one position through the pointer.
  auto at = std::make_shared<int>(0);
  auto seconds = std::make_shared<qint64>(100);
  VmVelmoraOAuth oauth(nullptr, {[seconds] { return (*seconds)++; }, [at, values] { return values[(*at)++ % 6]; }});
  // The constructor took the first pair (0, 0x12345678): 305419896 whole.
  EXPECT_EQ(oauth.OAuthNonce, QStringLiteral("305419896"));
  EXPECT_EQ(oauth.OAuthTimestamp, QStringLiteral("100"));
  // The SOAP dictionary renews twice; it carries the second (signed) pair.
  const auto dictionary = oauth.generateAuthorizationSOAPDic();
  // The third pair gives 7 * 2^32 + 9 = 30064771081, eleven digits, cut to 3006477108.
  EXPECT_EQ(dictionary.value(QStringLiteral("OAuthNonce")), QString::number((quint64(7) << 32) | 9).left(10));
  // The constructor read 100 and the first renewal 101, so the signed pair has 102.
  EXPECT_EQ(dictionary.value(QStringLiteral("OAuthTimestamp")), QStringLiteral("102"));
  // An HMAC-SHA1 digest has 20 bytes, which Base64 writes as 28 characters, the last one padding.
  EXPECT_EQ(dictionary.value(QStringLiteral("OAuthSignature")).size(), 28);
  EXPECT_TRUE(dictionary.value(QStringLiteral("OAuthSignature")).endsWith(QLatin1Char('=')));
}

TEST(VmVelmoraOAuthTest, OtherSignatureMethodsGiveErrorOrNothing) {
  LogCapture logs;
  VmVelmoraOAuth oauth;
  oauth.setSignatureMethod(QStringLiteral("RSA-SHA1"));
  // The failure comes back as an ordinary string, so a caller has to compare with it to notice.
  EXPECT_EQ(oauth.signatureFromOAuthParams(), QStringLiteral("ERROR"));
  // The text has to match the logged message letter for letter, its spelling included.
  EXPECT_TRUE(logs.contains(QRNLogFlagWarning, "vmvelmoraoauth: oauth rsa-sha1 signing not implmented"));
  oauth.setSignatureMethod(QStringLiteral("PLAINTEXT"));
  EXPECT_TRUE(oauth.signatureFromOAuthParams().isEmpty());
  // With an empty signature the dictionary has no such entry at all, rather than an empty one.
  EXPECT_FALSE(oauth.generateAuthorizationSOAPDic().contains(QStringLiteral("OAuthSignature")));
}

TEST(VmVelmoraOAuthTest, DebugLoggingNamesTheStepsAndNoSecret) {
  const UrlTypes urls = productionUrls();
  LogCapture logs;
  VmVelmoraOAuth oauth(&urls, cloud_test::fixedOAuthSources());
  oauth.setDebug(true);
  oauth.setToken(QLatin1String(kToken));
  oauth.setTokenSecret(QLatin1String(kTokenSecret));
  oauth.setStoredAuthTokenSource([] { return std::optional<QString>(QLatin1String(kToken)); });
  // Signs in each of the three ways with logging on, and keeps the results because the signatures
  // count as secrets below.
  const QString signatures[] = {oauth.generateAuthorizationParams().value(5),
                                oauth.generateAuthorizationParamsZPB().value(5),
                                oauth.generateAuthorizationSOAPDic().value(QStringLiteral("OAuthSignature"))};
  // These two checks prove that the logging ran. Without them the search below would also pass on
  // an empty log.
  EXPECT_TRUE(logs.contains(QRNLogFlagVerbose, "vmvelmoraoauth: base signature"));
  EXPECT_TRUE(logs.contains(QRNLogFlagVerbose, "vmvelmoraoauth: private key <redacted"));
  for (const LogMessage& message : logs.messages()) {
    const QString text = QString::fromStdString(message.text);
    for (const QString& secret :
         {QString::fromLatin1(VmVelmoraOAuth::kDefaultConsumerSecret), QString::fromLatin1(kToken),
          QString::fromLatin1(kTokenSecret), signatures[0], signatures[1], signatures[2]}) {
      EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    }
  }
}

TEST(VmVelmoraOAuthTest, ACopyCarriesTheCredentialsAndSignsAlike) {
  const UrlTypes urls = productionUrls();
  VmVelmoraOAuth oauth(&urls, cloud_test::fixedOAuthSources());
  oauth.setToken(QLatin1String(kToken));
  oauth.setTokenSecret(QLatin1String(kTokenSecret));
  oauth.setSoapSvcUrl(QStringLiteral("https://api.example.test/svc"));
  VmVelmoraOAuth copy(oauth);
  EXPECT_EQ(copy.OAuthTokenSecret, QLatin1String(kTokenSecret));
  EXPECT_EQ(copy.soapSvcUrl(), QStringLiteral("https://api.example.test/svc"));
  EXPECT_TRUE(copy.keys.isEmpty());
  // The dictionaries include nonce and timestamp, so they are equal only because the copy carries
  // the fixed sources too and these repeat their values.
  EXPECT_EQ(copy.generateAuthorizationSOAPDic(), oauth.generateAuthorizationSOAPDic());
}

}  // namespace
