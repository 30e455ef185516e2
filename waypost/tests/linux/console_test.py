#!/usr/bin/env python3
"""The Linux waypost program for real, with proxy settings given through the environment that
libproxy reads, and PAC scripts served from a loopback HTTP server (libproxy takes
http_proxy=pac+URL as the script's address): each case runs it and checks its output line,
standard error and exit status."""

import atexit
import os
import shutil
import socket
import subprocess
import sys
import tempfile

import pac_server

PROGRAM = sys.argv[1]
SESSION = ("http_proxy", "https_proxy", "no_proxy", "all_proxy", "xdg_current_desktop", "desktop_session",
           "gnome_desktop_session_id")
CLEAN = {k: v for k, v in os.environ.items() if k.lower() not in SESSION}

PAC_SCRIPTS = {
    "/office.pac": """function FindProxyForURL(url, host) {
        if (dnsDomainIs(host, ".intranet.example")) return "DIRECT";
        return "PROXY pacproxy.example:3128; DIRECT";
    }""",
    "/chain.pac": 'function FindProxyForURL(url, host) { return "PROXY one.example:81; PROXY two.example:82"; }',
    "/socks.pac": 'function FindProxyForURL(url, host) { return "SOCKS socks.example:1080"; }',
    "/broken.pac": "function FindProxyForURL(url, host) { return ",
    "/forever.pac": "function FindProxyForURL(url, host) { while (true) {} }",
}


PAC = pac_server.serve(PAC_SCRIPTS)

# A PAC server that takes connections and never answers: nobody accepts them.
silent = socket.socket()
silent.bind(("127.0.0.1", 0))
silent.listen(16)
SILENT_PAC = f"pac+http://127.0.0.1:{silent.getsockname()[1]}/x.pac"

# Desktop settings in private config folders: KDE's kioslaverc, GNOME's GSettings as a keyfile.
CONFIG = tempfile.mkdtemp(prefix="waypost-config-")
atexit.register(shutil.rmtree, CONFIG)
for folder, name, text in [
    ("kde", "kioslaverc", "[Proxy Settings]\nProxyType=1\nhttpProxy=http://kgate 3128\n"
     "socksProxy=socks://ksox 1080\nNoProxyFor=.intranet.example\n"),
    ("kde-env", "kioslaverc", "[Proxy Settings]\nProxyType=4\nhttpProxy=http://kgate 3128\n"),
    ("gnome/glib-2.0/settings", "keyfile", "[system/proxy]\nmode='manual'\n\n"
     "[system/proxy/http]\nhost='ggate'\nport=3128\n"),
]:
    os.makedirs(os.path.join(CONFIG, folder))
    with open(os.path.join(CONFIG, folder, name), "w") as file:
        file.write(text)
KDE = {"XDG_CURRENT_DESKTOP": "KDE", "XDG_CONFIG_HOME": os.path.join(CONFIG, "kde")}
GNOME = {"XDG_CURRENT_DESKTOP": "GNOME", "DESKTOP_SESSION": "gnome", "GSETTINGS_BACKEND": "keyfile",
         "XDG_CONFIG_HOME": os.path.join(CONFIG, "gnome")}

CASES = [
    # name, environment, arguments, status, standard output
    ("no proxy settings", {}, ["http://example.org/"], 0, "DIRECT\n"),
    ("http proxy", {"http_proxy": "http://gate:3128"}, ["http://example.org/"], 0, "gate:3128\n"),
    ("https URL uses https_proxy", {"http_proxy": "http://gate:3128", "https_proxy": "http://sec:8443"},
     ["https://example.org/"], 0, "sec:8443\n"),
    ("no_proxy host goes direct", {"http_proxy": "http://gate:3128", "no_proxy": "example.org"},
     ["http://example.org/"], 0, "DIRECT\n"),
    ("socks proxy keeps its scheme prefix", {"http_proxy": "socks5://s:1080"}, ["http://x.org/"], 0,
     "socks=s:1080\n"),
    ("proxy without port", {"http_proxy": "http://gate"}, ["http://example.org/"], 0, "gate:8080\n"),
    ("credentials never reach the answer", {"http_proxy": "http://user:secret@gate:3128"},
     ["http://example.org/"], 0, "gate:3128\n"),
    ("empty argument is resolved", {"http_proxy": "http://gate:3128"}, [""], 0, "DIRECT\n"),
    ("extra arguments ignored", {"http_proxy": "http://gate:3128"}, ["http://a/", "--help", "x"], 0,
     "gate:3128\n"),
    ("ill-formed UTF-8", {"http_proxy": "http://gate:3128"}, [b"http://\xff\xfe/\xc3("], 0, "gate:3128\n"),
    ("no argument", {"http_proxy": "http://gate:3128"}, [], 1, ""),
    ("PAC script names a proxy", {"http_proxy": PAC + "/office.pac"}, ["http://www.example.com/"], 0,
     "pacproxy.example:3128\n"),
    ("PAC script sends a host direct", {"http_proxy": PAC + "/office.pac"},
     ["http://wiki.intranet.example/"], 0, "DIRECT\n"),
    ("PAC script's first proxy of several", {"http_proxy": PAC + "/chain.pac"}, ["http://a.example/"], 0,
     "one.example:81\n"),
    ("PAC script's SOCKS proxy", {"http_proxy": PAC + "/socks.pac"}, ["http://a.example/"], 0,
     "socks=socks.example:1080\n"),
    ("PAC script that does not parse", {"http_proxy": PAC + "/broken.pac"}, ["http://a.example/"], 0,
     "DIRECT\n"),
    ("PAC script that is missing", {"http_proxy": PAC + "/missing.pac"}, ["http://a.example/"], 0,
     "DIRECT\n"),
    ("PAC script that never ends goes direct after the limit", {"http_proxy": PAC + "/forever.pac"},
     ["http://a.example/"], 0, "DIRECT\n"),
    ("PAC server that never answers goes direct after the limit", {"http_proxy": SILENT_PAC},
     ["http://a.example/"], 0, "DIRECT\n"),
    ("password with a slash never reaches the answer", {"http_proxy": "http://user:12/34@gate:3128"},
     ["http://example.org/"], 0, "gate:3128\n"),
    ("user with a slash never reaches the answer", {"http_proxy": "http://us/er:pw@gate:3128"},
     ["http://example.org/"], 0, "gate:3128\n"),
    ("KDE's manual proxy", KDE, ["http://example.org/"], 0, "kgate:3128\n"),
    ("KDE's exception goes direct", KDE, ["http://wiki.intranet.example/"], 0, "DIRECT\n"),
    ("KDE's SOCKS proxy for another scheme", KDE, ["https://example.org/"], 0, "socks=ksox:1080\n"),
    ("KDE set to the environment's proxy",
     {**KDE, "XDG_CONFIG_HOME": os.path.join(CONFIG, "kde-env"), "http_proxy": "http://gate:3128"},
     ["http://example.org/"], 0, "gate:3128\n"),
    ("GNOME's manual proxy in GNOME's own session", GNOME, ["http://example.org/"], 0, "ggate:3128\n"),
]

failed = 0
for name, environment, arguments, status, output in CASES:
    run = subprocess.run([PROGRAM, *arguments], env={**CLEAN, **environment}, capture_output=True, timeout=60)
    problems = []
    if run.returncode != status:
        problems.append(f"exit status {run.returncode}, expected {status}")
    if run.stdout.decode(errors="replace") != output:
        problems.append(f"output {run.stdout!r}, expected {output!r}")
    if run.stderr:
        problems.append(f"standard error {run.stderr!r}")
    print(("FAIL " if problems else "ok   ") + name + ("".join("\n     " + p for p in problems)))
    failed += bool(problems)

# The PAC runner's script engine keeps a collector thread; a program that unloads it while that
# thread runs crashes now and then at exit. Twenty runs in a row must all end well.
REPEATS = 20
endings = [subprocess.run([PROGRAM, "http://www.example.com/"], env={**CLEAN, "http_proxy": PAC + "/office.pac"},
                          capture_output=True, timeout=60).returncode for _ in range(REPEATS)]
crashed = sum(status != 0 for status in endings)
print(("FAIL " if crashed else "ok   ") + f"PAC script {REPEATS} times in a row" +
      (f"\n     {crashed} runs ended with {sorted(set(endings))}" if crashed else ""))
failed += bool(crashed)

print(f"{len(CASES) + 1 - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
