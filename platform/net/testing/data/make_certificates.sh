#!/bin/sh
# Makes the TLS test identities of the loopback responder (run in this folder; the files are
# kept, so the tests need no OpenSSL tool). The CA's key is thrown away: nothing else can be
# signed by it later.
#   test_ca.pem                   the test CA the clients under test are told to trust
#   loopback.pem, loopback.key    127.0.0.1 (IP and DNS names), signed by the test CA
#   other_host.pem, other_host.key  insurer.test only, signed by the test CA
#   untrusted.pem, untrusted.key  127.0.0.1, signed by a CA nobody trusts
set -eu
days=36500
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ca() {  # ca <name> <subject>
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -days $days \
        -subj "$2" -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$work/$1.key" -out "$work/$1.pem" 2>/dev/null
}

leaf() {  # leaf <name> <ca> <common name> <subjectAltName>
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -subj "/CN=$3" \
        -keyout "$1.key" -out "$work/$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
        "$4" >"$work/$1.ext"
    openssl x509 -req -in "$work/$1.csr" -CA "$work/$2.pem" -CAkey "$work/$2.key" -CAcreateserial \
        -CAserial "$work/$2.srl" -days $days -sha256 -extfile "$work/$1.ext" -out "$work/$1.leaf" 2>/dev/null
    cat "$work/$1.leaf" "$work/$2.pem" >"$1.pem"
}

ca test_ca "/CN=NorvaPlus test CA"
ca stranger_ca "/CN=NorvaPlus untrusted test CA"
cp "$work/test_ca.pem" test_ca.pem
leaf loopback test_ca 127.0.0.1 "IP:127.0.0.1,DNS:127.0.0.1"
leaf other_host test_ca insurer.test "DNS:insurer.test"
leaf untrusted stranger_ca 127.0.0.1 "IP:127.0.0.1,DNS:127.0.0.1"
