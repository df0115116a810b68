#!/usr/bin/env python3
"""Writes the corpus of the decoding benchmark into bench/corpus/.

Each file is what a TOP command with 200 body lines brings back for one
message (dot-stuffing already undone): every header line, then at most 200
lines of the body, CR LF line ends. Multiparts cut in the middle are the
normal case. The mix: personal mail and newsletters; text/plain, text/html
and multipart/alternative (some with an attachment); quoted-printable and
Base64; UTF-8, ISO-8859-1 and Windows-1252; encoded words in Q and B forms
in From, To, Cc and Subject; HTML with tables, inline styles, comments,
entities and tracking links.

The same bytes come out on every run (fixed seed).

Usage: python3 tools/gen_bench_corpus.py [output folder]  (default: bench/corpus/)
"""
import base64
import email.charset
import email.header
import os
import quopri
import random
import sys

COUNT = 210
BODY_LINES = 200

WORDS = {
    "fr": ("le la les un une des votre notre offre été très déjà à où ça commande livraison "
           "société réservé privilège découvrez économisez même après première qualité "
           "créé élégant fenêtre hôtel naïf cœur garçon prix réduit semaine prochaine "
           "rendez-vous l’équipe aujourd’hui « spécial » façon goût".split()),
    "en": ("the a your our offer order shipping account update weekly team news today "
           "special price save more now free limited time exclusive member sale new "
           "don’t you’re it’s “best” deals — café résumé naïve".split()),
    "de": ("der die das und ihre unsere Angebot größer Grüße schön Straße Bestellung "
           "über für Müller Qualität günstig Woche nächste Rabatt Geschäft".split()),
    "es": ("el la los su nuestra oferta año mañana señor niño también información "
           "envío gratis descuento rápido únicamente próxima canción".split()),
}
NAMES = ["Société Générale", "Jürgen Müller", "Newsletter Été", "Zoë Çelik", "Renée Fauré", "José Núñez",
         "Équipe Service Client", "Björn Ångström", "Ana María", "Marc Dupont", "Alice Martin", "Bob Smith"]
DOMAINS = ["example.com", "news.example.org", "boutique.example.fr", "mail.example.net", "shop.example.de"]
SUBJECTS = ["Votre commande n°{n} a été expédiée", "Offre spéciale : -{p} % sur tout le site",
            "Re: réunion de la semaine prochaine", "Your weekly digest — {n} new items",
            "Größte Auswahl: Rabatt bis {p} %", "Última oportunidad: envío gratis",
            "Fwd: facture {n} – règlement", "Don’t miss our “summer” sale 🎉", "Rappel : rendez-vous à l’hôtel",
            "Newsletter n°{n} : les nouveautés de l’été"]
CHARSETS = ["utf-8", "iso-8859-1", "windows-1252"]


def words(rng, lang, n):
    return " ".join(rng.choice(WORDS[lang]) for _ in range(n))


def sentence(rng, lang):
    s = words(rng, lang, rng.randint(6, 16))
    s = s[0].upper() + s[1:]
    if rng.random() < 0.3:
        s += " %d,%02d €" % (rng.randint(5, 500), rng.randint(0, 99))
    if rng.random() < 0.2:
        s += " … "
    return s + rng.choice([".", " !", " ?", "."])


def fits(text, charset):
    try:
        text.encode(charset)
        return True
    except UnicodeEncodeError:
        return False


def for_charset(text, charset):
    """Drops what the charset cannot write (emoji in Latin-1, œ in ISO-8859-1...)."""
    return text.encode(charset, errors="ignore").decode(charset)


def encoded_word(rng, text, charset):
    cs = email.charset.Charset(charset)
    cs.header_encoding = rng.choice([email.charset.QP, email.charset.BASE64])
    return email.header.Header(for_charset(text, charset), cs, maxlinelen=76).encode()


def address(rng, charset, name=None):
    name = name or rng.choice(NAMES)
    user = rng.choice(["info", "news", "contact", "marie.durand", "j.muller", "service", "bob"])
    dom = rng.choice(DOMAINS)
    if rng.random() < 0.7 and not fits(name, "ascii"):
        return "%s <%s@%s>" % (encoded_word(rng, name, charset), user, dom)
    return "\"%s\" <%s@%s>" % (for_charset(name, "ascii") or "Info", user, dom)


def plain_body(rng, lang, lines):
    paras = []
    for _ in range(lines):
        paras.append(sentence(rng, lang))
        if rng.random() < 0.25:
            paras.append("")
    if rng.random() < 0.5:
        paras += ["", "> " + sentence(rng, lang), "> " + sentence(rng, lang)]
    paras += ["", "Cordialement,", rng.choice(NAMES), "https://%s/u?id=%d&t=%d" % (
        rng.choice(DOMAINS), rng.randint(1000, 9999), rng.randint(1, 99))]
    return "\n".join(paras) + "\n"


def html_body(rng, lang, blocks):
    out = ['<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
           '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">',
           '<html xmlns="http://www.w3.org/1999/xhtml"><head>',
           '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">',
           '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
           "<title>%s</title>" % words(rng, lang, 4),
           '<style type="text/css">body{margin:0;padding:0}.btn a{color:#ffffff;text-decoration:none}'
           "@media only screen and (max-width:600px){.col{width:100%!important}}</style>",
           "<!--[if mso]><xml><o:OfficeDocumentSettings><o:AllowPNG/></o:OfficeDocumentSettings></xml><![endif]-->",
           "</head>",
           '<body style="margin:0;padding:0;background-color:#f4f4f4;">',
           '<center><table role="presentation" width="100%" cellpadding="0" cellspacing="0" border="0"><tbody>']
    for b in range(blocks):
        pad = rng.randint(4, 30)
        kind = rng.random()
        out.append('<tr><td class="col" align="left" style="padding:%dpx %dpx;font-family:Arial,Helvetica,'
                   'sans-serif;font-size:%dpx;line-height:1.5;color:#333333;">' % (pad, pad + 4, rng.choice([13, 14, 16])))
        if kind < 0.25:
            out.append('<img src="https://%s/img/%d.png" width="%d" alt="%s" style="display:block;border:0;">'
                       % (rng.choice(DOMAINS), rng.randint(1, 999), rng.choice([120, 300, 600]), words(rng, lang, 2)))
        text = sentence(rng, lang)
        if rng.random() < 0.5:
            text = text.replace("é", "&eacute;").replace("è", "&egrave;").replace("à", "&agrave;")
        text = text.replace("’", rng.choice(["’", "&rsquo;", "&#8217;"])).replace(" €", "&nbsp;&euro;")
        out.append('<p style="margin:0 0 %dpx 0;">%s <span style="color:#%06x;font-weight:bold;">%s</span></p>'
                   % (rng.randint(6, 16), text, rng.randint(0, 0xFFFFFF), words(rng, lang, 3)))
        if kind > 0.6:
            out.append('<div class="btn" style="text-align:center;"><a href="https://%s/r?id=%d&amp;u=%d&amp;c=%s" '
                       'style="background:#e2001a;padding:10px 20px;">%s</a></div>'
                       % (rng.choice(DOMAINS), rng.randint(1, 99999), rng.randint(1, 9999),
                          words(rng, "en", 1), words(rng, lang, 2)))
        if kind > 0.85:
            out.append("<font face=\"Arial\" size=\"1\" color=\"#999999\">%s<br>%s</font>"
                       % (sentence(rng, lang), sentence(rng, lang)))
        out.append("</td></tr>")
    out.append("</tbody></table></center>")
    out.append('<p style="font-size:11px;color:#999999;">%s <a href="https://%s/unsubscribe?e=%d">%s</a></p>'
               % (sentence(rng, lang), rng.choice(DOMAINS), rng.randint(1, 99999), words(rng, lang, 2)))
    out.append("</body></html>")
    return "\n".join(out) + "\n"


def transfer(text, charset, encoding):
    data = for_charset(text, charset).encode(charset)
    if encoding == "base64":
        return base64.encodebytes(data).decode("ascii")
    return quopri.encodestring(data).decode("ascii")


def part(text, subtype, charset, encoding):
    head = "Content-Type: text/%s; charset=\"%s\"\nContent-Transfer-Encoding: %s\n\n" % (subtype, charset, encoding)
    return head + transfer(text, charset, encoding)


def message(rng, i):
    lang = rng.choice(["fr", "fr", "en", "de", "es"])
    charset = CHARSETS[i % 3]
    encoding = rng.choice(["quoted-printable", "quoted-printable", "base64"])
    shape = rng.choice(["plain", "html", "alternative", "alternative", "mixed"])
    subject = rng.choice(SUBJECTS).format(n=rng.randint(100, 99999), p=rng.randint(10, 70))
    headers = [
        "Return-Path: <bounce-%d@%s>" % (i, rng.choice(DOMAINS)),
        "Received: from mx%d.%s (mx%d.%s [192.0.2.%d])\n\tby pop.example.net (Postfix) with ESMTPS id %X\n"
        "\tfor <marie.durand@example.net>; Tue, 4 Jun 2024 10:%02d:%02d +0200 (CEST)"
        % (i % 9, rng.choice(DOMAINS), i % 9, rng.choice(DOMAINS), i % 250, rng.getrandbits(40), i % 60, i % 59),
        "Received: by mail.example.org with SMTP id %X; Tue, 04 Jun 2024 08:%02d:11 +0000" % (rng.getrandbits(48), i % 60),
        "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=%s; s=s1;\n\th=from:to:subject:date;\n\tb=%s"
        % (rng.choice(DOMAINS), base64.b64encode(rng.randbytes(96)).decode("ascii")),
        "From: " + address(rng, charset),
        "To: " + address(rng, charset, rng.choice(["Marie Durand", "Müller, Jürgen", "Zoë"])),
    ]
    if rng.random() < 0.4:
        headers.append("Cc: %s, %s" % (address(rng, charset), address(rng, charset)))
    headers += [
        "Subject: " + (encoded_word(rng, subject, charset) if not fits(subject, "ascii") else subject),
        "Date: Tue, 4 Jun 2024 10:%02d:%02d +0200" % (i % 60, (i * 7) % 60),
        "Message-ID: <%X.%d@%s>" % (rng.getrandbits(64), i, rng.choice(DOMAINS)),
        "MIME-Version: 1.0",
    ]
    if rng.random() < 0.5:
        headers.append("List-Unsubscribe: <https://%s/u?id=%d>, <mailto:unsub-%d@%s>"
                       % (rng.choice(DOMAINS), i, i, rng.choice(DOMAINS)))

    plain = plain_body(rng, lang, rng.randint(20, 90))
    html = html_body(rng, lang, rng.randint(10, 45))
    if shape == "plain":
        headers.append("Content-Type: text/plain; charset=\"%s\"\nContent-Transfer-Encoding: %s" % (charset, encoding))
        body = transfer(plain, charset, encoding)
    elif shape == "html":
        headers.append("Content-Type: text/html; charset=\"%s\"\nContent-Transfer-Encoding: %s" % (charset, encoding))
        body = transfer(html, charset, encoding)
    else:
        alt = "alt-%08x" % rng.getrandbits(32)
        inner = ("--%s\n%s\n--%s\n%s\n--%s--\n"
                 % (alt, part(plain, "plain", charset, encoding), alt, part(html, "html", charset, encoding), alt))
        if shape == "alternative":
            headers.append("Content-Type: multipart/alternative; boundary=\"%s\"" % alt)
            body = "This is a multi-part message in MIME format.\n\n" + inner
        else:
            mix = "mix-%08x" % rng.getrandbits(32)
            headers.append("Content-Type: multipart/mixed; boundary=\"%s\"" % mix)
            name = encoded_word(rng, "facture-été-%d.pdf" % i, charset)
            attachment = ("Content-Type: application/pdf; name=\"%s\"\nContent-Transfer-Encoding: base64\n"
                          "Content-Disposition: attachment; filename=\"%s\"\n\n%s"
                          % (name, name, base64.encodebytes(rng.randbytes(3000)).decode("ascii")))
            body = ("--%s\nContent-Type: multipart/alternative; boundary=\"%s\"\n\n%s\n--%s\n%s--%s--\n"
                    % (mix, alt, inner, mix, attachment, mix))
    head = "\n".join(headers).split("\n")
    lines = body.split("\n")[:BODY_LINES]
    return "\r\n".join(head + [""] + lines) + "\r\n"


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bench", "corpus")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(20240604)
    total = 0
    for i in range(COUNT):
        data = message(rng, i).encode("ascii")
        total += len(data)
        with open(os.path.join(out_dir, "msg%03d.eml" % i), "wb") as f:
            f.write(data)
    print("%s: %d messages, %d bytes" % (out_dir, COUNT, total))


if __name__ == "__main__":
    main()
