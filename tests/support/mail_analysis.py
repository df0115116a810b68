#!/usr/bin/python3
"""What Python's email package (a MIME parser that is not the program's)
reads in a message: its headers, its subject, sender and text decoded (the
text's line ends made LF), each attachment's names, type, size and SHA-256,
and every defect it reports, on any part or any header field.

smtp_peer.py reads every message it receives with analyse(); run on its
own, this script reads a message on its standard input and prints what it
found as JSON.
"""
import email
import email.policy
import hashlib
import json
import sys


def _defects(part):
    """The defects of a part and of each of its header fields (a field's
    own defects, such as undecodable bytes in a parameter, are not the
    part's)."""
    out = [type(d).__name__ for d in part.defects]
    for name, value in part.items():
        out += ["%s: %s" % (name, type(d).__name__) for d in getattr(value, "defects", ())]
    return out


def analyse(data):
    msg = email.message_from_bytes(data, policy=email.policy.default)
    sender = msg["from"]
    out = {
        "headers": [[k, str(v)] for k, v in msg.raw_items()],
        "header_names": [k for k in msg.keys()],
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "from": str(sender) if sender is not None else None,
        "from_mailboxes": [[a.display_name, a.addr_spec] for a in sender.addresses] if sender is not None else [],
        "to": str(msg["to"]) if msg["to"] is not None else None,
        "cc": str(msg["cc"]) if msg["cc"] is not None else None,
        "content_type": msg.get_content_type(),
        "defects": [],
        "body": None,
        "body_transfer_encoding": None,
        "attachments": [],
    }
    for part in msg.walk():
        out["defects"] += _defects(part)
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        # Text travels with CR LF line ends; the test compares LF texts.
        out["body"] = body.get_content().replace("\r\n", "\n")
        out["body_transfer_encoding"] = body.get("Content-Transfer-Encoding")
    for part in msg.iter_attachments():
        payload = part.get_payload(decode=True) or b""
        content_type = part["content-type"]
        out["attachments"].append({
            "filename": part.get_filename(),
            "name": content_type.params.get("name") if content_type is not None else None,
            "content_type": part.get_content_type(),
            "transfer_encoding": part.get("Content-Transfer-Encoding"),
            "size": len(payload),
            "sha256": hashlib.sha256(payload).hexdigest(),
        })
    return out


if __name__ == "__main__":
    json.dump(analyse(sys.stdin.buffer.read()), sys.stdout, ensure_ascii=False)
