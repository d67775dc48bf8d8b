#!/usr/bin/python3
"""A small FTP server on 127.0.0.1 for the tests of the online backup (Debian's pyftpdlib).

    ftpserver.py --root DIR --user NAME --password-file FILE --log FILE
                 [--cert PEM --key PEM] [--tls-optional] [--silent-after-user] [--drop-upload]
    ftpserver.py --make-cert CERT.PEM KEY.PEM

Listens on a free port and prints it as the first line on standard output. With a certificate the
server offers AUTH TLS and demands it before USER (unless --tls-optional); without one it speaks
plain FTP only. Every command and reply is logged (pyftpdlib masks the password). It ends by itself
after --lifetime seconds (default 120), or when its standard input closes."""
import argparse
import logging
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(cert_path, key_path):
    """A self-signed certificate for 127.0.0.1, valid for a day."""
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(cert_path, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(key_path, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--make-cert":
        make_certificate(sys.argv[2], sys.argv[3])
        return
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password-file", required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--tls-optional", action="store_true")
    p.add_argument("--silent-after-user", action="store_true",
                   help="never answer the command after USER (a server that stops answering)")
    p.add_argument("--drop-upload", action="store_true",
                   help="close the data connection of a STOR after its first bytes")
    p.add_argument("--lifetime", type=float, default=120)
    a = p.parse_args()

    with open(a.password_file, encoding="utf-8") as f:
        password = f.read()

    logging.basicConfig(filename=a.log, level=logging.DEBUG, format="%(message)s")
    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, password, a.root, perm="elradfmwMT")

    base = TLS_FTPHandler if a.cert else FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if a.silent_after_user and cmd == "PASS":
                return  # swallowed: no reply, ever
            return super().pre_process_command(line, cmd, arg)

    if a.cert:
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.use_certificate_chain_file(a.cert)
        context.use_privatekey_file(a.key)
        # The data connections resume the control connection's TLS session (as FTPS clients do);
        # OpenSSL refuses that without a session id context.
        context.set_session_id(b"pelmora-test")
        Handler.ssl_context = context

        class DataHandler(TLS_DTPHandler):
            # A client may begin the data connection's TLS handshake before it sends the transfer
            # command (libcurl does); pyftpdlib would take that early data for a hang-up.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        Handler.dtp_handler = DataHandler
        Handler.tls_control_required = not a.tls_optional
        Handler.tls_data_required = not a.tls_optional
    if a.drop_upload:
        dtp_base = Handler.dtp_handler

        class DroppingHandler(dtp_base):
            # After the first bytes of an upload both connections go, without a reply.
            def recv(self, buffer_size):
                chunk = super().recv(buffer_size)
                if self.receive and chunk:
                    for channel in (self.cmd_channel, self):
                        try:
                            sock = channel.socket
                            (sock.sock_shutdown if hasattr(sock, "sock_shutdown") else sock.shutdown)(
                                socket.SHUT_RDWR)
                        except Exception:
                            pass
                    self.cmd_channel.close()
                    self.close()
                    return b""
                return chunk

        Handler.dtp_handler = DroppingHandler
    Handler.authorizer = authorizer
    Handler.passive_ports = None

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        server.close_all()

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    ending = threading.Timer(a.lifetime, server.close_all)
    ending.daemon = True
    ending.start()
    try:
        server.serve_forever(timeout=0.2, blocking=True, handle_exit=True)
    except Exception:
        pass


if __name__ == "__main__":
    main()
