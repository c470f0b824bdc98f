#!/usr/bin/python3
"""What Python's email package reads in a message file, as one JSON object: the check that
what the mail layer sends is read by an independent reader as it was meant."""
import email
import email.policy
import hashlib
import json
import sys

raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
body = msg.get_body(preferencelist=('plain',))
attachments = []
for part in msg.iter_attachments():
    data = part.get_payload(decode=True) or b''
    attachments.append({'name': part.get_filename(), 'size': len(data),
                        'sha256': hashlib.sha256(data).hexdigest(),
                        'type': part.get_content_type(),
                        'encoding': part['Content-Transfer-Encoding']})
print(json.dumps({
    'from_name': msg['From'].addresses[0].display_name,
    'from_address': msg['From'].addresses[0].addr_spec,
    'to': [a.addr_spec for a in msg['To'].addresses],
    'subject': str(msg['Subject']),
    'header_ascii': max(raw.replace(b'\r\n', b'\n').split(b'\n\n')[0], default=0) < 0x80,
    'x_mailer': msg['X-Mailer'],
    'mail_from': msg['X-MailFrom'],
    'rcpt_to': msg['X-RcptTo'],
    'date': bool(msg['Date']),
    'message_id': bool(msg['Message-ID']),
    'content_type': msg.get_content_type(),
    'body': body.get_content() if body is not None else None,
    'body_charset': body.get_content_charset() if body is not None else None,
    'body_encoding': body['Content-Transfer-Encoding'] if body is not None else None,
    'attachments': attachments,
    'defects': [type(d).__name__ for p in msg.walk() for d in p.defects],
}, ensure_ascii=False))
