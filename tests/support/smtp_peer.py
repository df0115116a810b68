#!/usr/bin/python3
"""An SMTP server for the tests: aiosmtpd on 127.0.0.1, on a free port.

It prints "READY <port>" once it listens. For every message it receives it
writes, in the given folder, msg-N.eml (the bytes as received) and
msg-N.json: the envelope, and what Python's email package (a MIME parser
that is not the program's) reads in the message (analyse() of
mail_analysis.py, beside this script). Each session's CPU time is appended
to sessions.txt, one number a line.
"""
import argparse
import asyncio
import json
import os
import ssl
import sys
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from mail_analysis import analyse


class Handler:
    def __init__(self, folder, refused, drop_after_data, analysis):
        self.folder = folder
        self.refused = {a.lower() for a in refused}
        self.drop_after_data = drop_after_data
        self.analysis = analysis
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "msg-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = getattr(session, "auth_data", None)
        info = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                "tls": server.transport.get_extra_info("ssl_object") is not None,
                "login": login.decode() if isinstance(login, bytes) else None}
        if self.analysis:
            info.update(analyse(envelope.original_content))
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        if self.drop_after_data:
            server.transport.close()
        return "250 OK queued"


class TimedSMTP(SMTP):
    """Counts the CPU time the server spends on each connection."""

    def __init__(self, *args, folder, **kwargs):
        super().__init__(*args, **kwargs)
        self._folder = folder
        self._cpu0 = None

    def connection_made(self, transport):
        self._cpu0 = time.process_time()
        super().connection_made(transport)

    def connection_lost(self, exc):
        super().connection_lost(exc)
        if self._cpu0 is not None:
            with open(os.path.join(self._folder, "sessions.txt"), "a") as f:
                f.write("%.6f\n" % (time.process_time() - self._cpu0))
            self._cpu0 = None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", action="append", default=[], help="name:password")
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--drop-after-data", action="store_true")
    p.add_argument("--no-analysis", action="store_true")
    p.add_argument("--exclude-login", action="append", default=[], help="a login method not offered")
    a = p.parse_args()

    context = None
    if a.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    users = dict(u.split(":", 1) for u in a.user)

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            name = auth_data.login.decode()
            if users.get(name) == auth_data.password.decode():
                return AuthResult(success=True, auth_data=name.encode())
        return AuthResult(success=False, handled=False)

    handler = Handler(a.dir, a.refuse, a.drop_after_data, not a.no_analysis)
    kwargs = {"folder": a.dir, "hostname": "peer.test", "data_size_limit": 64 * 1024 * 1024}
    if a.tls == "starttls":
        kwargs["tls_context"] = context
    if users:
        kwargs.update(authenticator=authenticator, auth_require_tls=False, auth_required=True,
                      auth_exclude_mechanism=a.exclude_login)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: TimedSMTP(handler, **kwargs), host="127.0.0.1", port=0,
        ssl=context if a.tls == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
