#!/usr/bin/env python3
"""Golden OAuth 1.0 signatures for the signer's tests, computed here with
Python's own hmac, hashlib and urllib (independently of the C++ code).

    python3 tests/app/adapters/cloud/oauth_vectors.py

prints one line per case: its name, then the signature; paste them into
the table of vm_velmora_oauth_test.cpp.
"""
import base64
import hashlib
import hmac
from urllib.parse import quote

CONSUMER_KEY = "XN3PWUOT7V2KEMDZBQ5C"
CONSUMER_SECRET = "7WTMKPBE2NZDQVXJ8CFH"
# Two 32-bit random values 0x12345678, 0x9ABCDEF0 -> 0x123456789ABCDEF0.
NONCE = str((0x12345678 << 32) | 0x9ABCDEF0)[:10]
TIMESTAMP = "1700000000"


def enc(text):
    return quote(text, safe="-._~")


def signature(url, params, token_secret):
    # Each value as held, "name=value" sorted by character codes, joined by "&".
    text = "&".join(sorted(f"{name}={value}" for name, value in params))
    base = "GET&" + enc(url) + "&" + enc(text)
    key = enc(CONSUMER_SECRET) + "&" + enc(token_secret)
    digest = hmac.new(key.encode(), base.encode(), hashlib.sha1).digest()
    return base64.b64encode(digest).decode()


def common():
    return [("oauth_consumer_key", CONSUMER_KEY), ("oauth_nonce", NONCE),
            ("oauth_signature_method", "HMAC-SHA1"), ("oauth_timestamp", TIMESTAMP)]


OAUTH_URL = "https://oauth.velmora.com/1_0/velmora.ashx"
REST_URL = "https://api.velmora.com/2_0/Velmora.svc"
SOAP_URL = "https://api.velmora.com/1_1/VelmoraAppWS.svc"
# Held encoded once by the signer; the base string encodes it again.
CALLBACK = enc("https://www.velmora.com/")
TOKEN = "req42token"
SECRET = "s3cr/et+1"

cases = [
    ("request token, no token", OAUTH_URL,
     common() + [("oauth_version", "1.0"), ("oauth_callback", CALLBACK)], ""),
    ("request token, with token", OAUTH_URL,
     common() + [("oauth_token", TOKEN), ("oauth_version", "1.0"), ("oauth_callback", CALLBACK)], SECRET),
    ("rest, stored token", REST_URL, common() + [("oauth_token", TOKEN), ("oauth_version", "1.0")], SECRET),
    ("rest, stored empty token", REST_URL, common() + [("oauth_token", ""), ("oauth_version", "1.0")], ""),
    ("rest, no stored token", REST_URL, common() + [("oauth_version", "1.0")], ""),
    ("soap, no token", SOAP_URL, common() + [("oauth_version", "1.0")], ""),
    ("soap, with token", SOAP_URL, common() + [("oauth_token", TOKEN), ("oauth_version", "1.0")], SECRET),
]

print("nonce", NONCE)
for name, url, params, token_secret in cases:
    print(f"{name}: {signature(url, params, token_secret)}")
