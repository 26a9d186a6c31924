#!/usr/bin/env python3
"""Seeds for fuzz_tls_handshake: real servers' first answers to a ClientHello.

  make_tls_handshake_seeds.py [OUT_DIR]   (default fuzz/corpus/tls_handshake)

Each seed is what an OpenSSL server sends after the ClientHello of a client
set up as Trellisway's (TLS 1.2 and 1.3, the library's default offer, server
name given). The handshakes run in memory (ssl.MemoryBIO), with certificates
made by the openssl command in a temporary folder. A TLS 1.2 server's flight
is plain text: ServerHello with its extensions, the Certificate chain,
ServerKeyExchange and ServerHelloDone, so that the client parses the
certificates before it finds them untrusted. A TLS 1.3 server's flight is
encrypted after its ServerHello, and a HelloRetryRequest asks for another key
share; those seeds reach the ServerHello's extensions.

Every seed is then handed to a fresh client, and the error it ends with is
printed: a TLS 1.2 seed must end at the certificate check.
Needs python3 and the openssl command.
"""

import os
import ssl
import subprocess
import sys
import tempfile

SERVER_NAME = "fuzz.invalid"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_certificates(folder):
    """A CA, an intermediate and leaf certificates with the usual extensions,
    and finite-field Diffie-Hellman parameters."""
    with open(os.path.join(folder, "leaf.ext"), "w") as f:
        f.write(
            "basicConstraints=critical,CA:FALSE\n"
            "keyUsage=critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth,clientAuth\n"
            "subjectAltName=DNS:fuzz.invalid,DNS:*.fuzz.invalid,IP:127.0.0.1,IP:::1,"
            "email:admin@fuzz.invalid,URI:https://fuzz.invalid/\n"
            "subjectKeyIdentifier=hash\n"
            "authorityKeyIdentifier=keyid,issuer\n"
            "authorityInfoAccess=OCSP;URI:http://ocsp.fuzz.invalid/,caIssuers;URI:http://ca.fuzz.invalid/ca.der\n"
            "crlDistributionPoints=URI:http://crl.fuzz.invalid/ca.crl\n"
            "certificatePolicies=2.23.140.1.2.1\n"
        )
    with open(os.path.join(folder, "ca.ext"), "w") as f:
        f.write(
            "basicConstraints=critical,CA:TRUE,pathlen:1\n"
            "keyUsage=critical,keyCertSign,cRLSign\n"
            "subjectKeyIdentifier=hash\n"
            "nameConstraints=permitted;DNS:.invalid\n"
        )
    run = lambda *args: openssl(*args, cwd=folder)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
        "-days", "3650", "-subj", "/C=XX/O=Fuzz CA/CN=Fuzz Root", "-addext", "keyUsage=critical,keyCertSign")
    run("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", "inter.key", "-out", "inter.csr", "-subj", "/O=Fuzz CA/CN=Fuzz Intermediate")
    run("x509", "-req", "-in", "inter.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
        "-days", "3650", "-extfile", "ca.ext", "-out", "inter.pem")
    for name, key in (("rsa", ["rsa:2048"]), ("ec", ["ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"])):
        run("req", "-new", "-newkey", *key, "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
            "-subj", "/C=XX/ST=Nowhere/L=Fuzz/O=Fuzz Site/OU=Seeds/CN=fuzz.invalid")
        run("x509", "-req", "-in", name + ".csr", "-CA", "inter.pem", "-CAkey", "inter.key",
            "-CAcreateserial", "-days", "3650", "-extfile", "leaf.ext", "-out", name + ".pem")
        with open(os.path.join(folder, name + "-chain.pem"), "w") as chain:
            for part in (name + ".pem", "inter.pem"):
                chain.write(open(os.path.join(folder, part)).read())
    run("genpkey", "-genparam", "-algorithm", "DH", "-pkeyopt", "group:ffdhe2048", "-out", "dh.pem")
    run("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:secp384r1", "-nodes",
        "-keyout", "self.key", "-out", "self.pem", "-days", "1", "-subj", "/CN=fuzz.invalid",
        "-addext", "subjectAltName=DNS:fuzz.invalid")


def client_context():
    """A client as Trellisway's: TLS 1.2 and up, peer verified, default offer."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.set_ciphers("DEFAULT")  # the library's offer, not Python's narrower one
    context.load_default_certs()
    return context


def server_context(folder, cert, key, maximum, ciphers=None, group=None):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, cert), os.path.join(folder, key))
    context.maximum_version = maximum
    if ciphers:
        context.set_ciphers(ciphers)
    if group:
        context.set_ecdh_curve(group)
    context.load_dh_params(os.path.join(folder, "dh.pem"))
    return context


def first_flight(server_ctx):
    """The server's bytes in answer to one ClientHello."""
    to_server, to_client = ssl.MemoryBIO(), ssl.MemoryBIO()
    from_server, from_client = ssl.MemoryBIO(), ssl.MemoryBIO()
    client = client_context().wrap_bio(to_client, from_client, server_hostname=SERVER_NAME)
    server = server_ctx.wrap_bio(to_server, from_server, server_side=True)
    try:
        client.do_handshake()
    except ssl.SSLWantReadError:
        pass
    to_server.write(from_client.read())
    try:
        server.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return from_server.read()


def how_a_client_ends(flight):
    """The error a fresh client ends with when `flight` is all it gets."""
    to_client, from_client = ssl.MemoryBIO(), ssl.MemoryBIO()
    client = client_context().wrap_bio(to_client, from_client, server_hostname=SERVER_NAME)
    try:
        client.do_handshake()
    except ssl.SSLWantReadError:
        pass
    to_client.write(flight)
    to_client.write_eof()
    try:
        client.do_handshake()
    except ssl.SSLError as error:
        return error.reason or str(error)
    return "handshake done"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "tls_handshake")
    os.makedirs(out, exist_ok=True)
    tls12, tls13 = ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3
    with tempfile.TemporaryDirectory() as folder:
        make_certificates(folder)
        seeds = {
            "tls12-rsa-chain": server_context(folder, "rsa-chain.pem", "rsa.key", tls12, "ECDHE-RSA-AES128-GCM-SHA256"),
            "tls12-rsa-cbc": server_context(folder, "rsa-chain.pem", "rsa.key", tls12, "ECDHE-RSA-AES256-SHA"),
            "tls12-rsa-dhe": server_context(folder, "rsa.pem", "rsa.key", tls12, "DHE-RSA-AES128-GCM-SHA256"),
            "tls12-ecdsa-chain": server_context(folder, "ec-chain.pem", "ec.key", tls12, "ECDHE-ECDSA-CHACHA20-POLY1305"),
            "tls12-ecdsa-p384": server_context(folder, "self.pem", "self.key", tls12, None, "secp384r1"),
            "tls13-rsa-chain": server_context(folder, "rsa-chain.pem", "rsa.key", tls13),
            "tls13-hello-retry": server_context(folder, "ec-chain.pem", "ec.key", tls13, None, "prime256v1"),
        }
        for name, context in seeds.items():
            flight = first_flight(context)
            with open(os.path.join(out, name), "wb") as f:
                f.write(flight)
            print(f"{name}: {len(flight)} bytes; a client ends with: {how_a_client_ends(flight)}")


if __name__ == "__main__":
    main()
