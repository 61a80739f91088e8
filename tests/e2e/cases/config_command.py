"""CONFIG: which configuration file was read and why, the settings as used, and the checks."""

import json
import os
import pwd
import re
import sys

from harness import Case, as_nobody

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402
from config import both, given, untrusted  # noqa: E402

OUT = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
# The system's file lies where the build put it, outside the sandbox's drives.
SYSTEM = re.compile(r"Looked for: system file /\S+/vask2/vask\.cfg: (.+)")


def settings(outbound="D:\\OUT ({S}/d/out)", log="none", address="2:345/1.0"):
    return [
        "Address: " + address,
        "Outbound: " + outbound,
        "Inbound: d:\\bbs\\echo\\in ({S}/d/bbs/echo/in)",
        "ProtInbound: d:\\bbs\\echo\\in ({S}/d/bbs/echo/in)",
        "Drives: C={S}/c;D={S}/d",
        "Flavour: NORMAL",
        "BackExt: .bac",
        "Recover: NO",
        "Failed transfers: BINK",
        "UseBsy: YES",
        "CreateLo: YES",
        "Slash: NO",
        "FlowPaths: DOS",
        "Log: " + log,
    ]


def report(*want, system="not looked at"):
    """A check: the text report line by line, {S} the sandbox; the system file's line, whose
    path the build chose, by what was found there."""
    def check(sandbox, result):
        got = result.stdout.decode("latin-1").split("\r\n")
        if got[-1] != "":
            return f"stdout does not end with CR LF: {result.stdout[-80:]!r}"
        got = got[:-1]
        wanted = [line.replace("{S}", sandbox) for line in want]
        shown = [line for line in got if not SYSTEM.fullmatch(line)]
        found = [SYSTEM.fullmatch(line).group(1) for line in got if SYSTEM.fullmatch(line)]
        if system is not None and found != [system]:
            return f"system file line: want {system!r}, got {found!r}"
        if shown != wanted:
            return "stdout\n    want " + "\n         ".join(wanted) + \
                "\n    got  " + "\n         ".join(shown)
        return None
    return check


def parsed(judge):
    """A check: stdout is one JSON object on one CR LF line; `judge(object, sandbox)` returns a
    fault or None."""
    def check(sandbox, result):
        text = result.stdout.decode()
        if not text.endswith("\r\n") or "\r\n" in text[:-2]:
            return f"not one line: {result.stdout[:200]!r}"
        try:
            return judge(json.loads(text), sandbox)
        except (ValueError, KeyError, TypeError, IndexError) as error:
            return f"{error!r} in {text[:400]!r}"
    return check


def config_case(name, want, code=0, stderr="", **kw):
    kw.setdefault("config", OUT)
    kw.setdefault("dirs", ["d/out"])
    return Case(name=name, args=kw.pop("args", ["config"]), check=want, code=code,
                stderr=stderr, **kw)


HERE_LOOKUP = [
    "Config file: vask.cfg ({S}/c/work/vask.cfg)",
    "Looked for: working directory vask.cfg ({S}/c/work/vask.cfg): read",
    "Looked for: beside the program C:\\bin\\vask.cfg ({S}/c/bin/vask.cfg): not looked at",
]
ALL_OK = [
    "Check outbound: ok, {S}/d/out: writable",
    "Check log: ok, no log",
]


def owner_name():
    try:
        return pwd.getpwuid(os.geteuid()).pw_name
    except KeyError:
        return str(os.geteuid())


OWNER = owner_name()


def mode_0644(sandbox):
    for dirpath, _, files in os.walk(sandbox):
        for f in files:
            if f.endswith(".cfg"):
                os.chmod(os.path.join(dirpath, f), 0o644)


def json_here(obj, sandbox):
    want_settings = {
        "address": "2:345/1.0",
        "outbound": {"dos": "D:\\OUT", "host": sandbox + "/d/out"},
        "drives": {"C": sandbox + "/c", "D": sandbox + "/d"},
        "flavour": "NORMAL", "backext": ".bac", "recover": False, "failed_transfers": "BINK",
        "usebsy": True, "createlo": True, "slash": False, "flowpaths": "DOS", "log": None,
    }
    for key, value in want_settings.items():
        if obj["settings"][key] != value:
            return f"settings.{key}: {obj['settings'][key]!r}, want {value!r}"
    if obj["config"]["host_path"] != sandbox + "/c/work/vask.cfg":
        return f"config: {obj['config']!r}"
    found = [(s["place"], s["found"]) for s in obj["lookup"]]
    if found != [("working directory", "read"), ("beside the program", "not looked at"),
                 ("system file", "not looked at")]:
        return f"lookup: {found!r}"
    if [(c["check"], c["ok"]) for c in obj["checks"]] != [
            ("outbound", True), ("log", True), ("config file", True)] or obj["ok"] is not True:
        return f"checks: {obj['checks']!r}, ok {obj['ok']!r}"
    return None


def json_outbound_missing(obj, sandbox):
    outbound = obj["checks"][0]
    want = {"check": "outbound", "ok": False, "path": sandbox + "/d/bbs/echo/out",
            "why": "does not exist"}
    if outbound != want or obj["ok"] is not False or obj["config"] is not None:
        return f"checks[0]: {outbound!r}, ok {obj['ok']!r}, config {obj['config']!r}"
    if [s["found"] for s in obj["lookup"]] != ["none", "none", "outside every drive"]:
        return f"lookup: {obj['lookup']!r}"
    return None


MISSING_OUTBOUND = "vask2: {S}/d/bbs/echo/out: outbound: does not exist\n"
NOBODY_OUTBOUND = as_nobody(("d/out", 0o555))
NOBODY_LOG = as_nobody(("d/logs", 0o555))

CASES = [
    # Which file, and why: each place in the order of the lookup.
    config_case("found here: the whole report", report(
        *HERE_LOOKUP, *settings(), *ALL_OK, "Check config file: ok, {S}/c/work/vask.cfg: owner " +
        OWNER + ", mode 0644"), program_dir="c/bin", setup=mode_0644),
    config_case("found beside the program: the working directory held none", report(
        "Config file: C:\\bin\\vask.cfg ({S}/c/bin/vask.cfg)",
        "Looked for: working directory vask.cfg ({S}/c/work/vask.cfg): none",
        "Looked for: beside the program C:\\bin\\vask.cfg ({S}/c/bin/vask.cfg): read",
        *settings(), *ALL_OK, "Check config file: ok, {S}/c/bin/vask.cfg: owner " + OWNER +
        ", mode 0644"), config=None, files={"c/bin/vask.cfg": OUT}, program_dir="c/bin",
        setup=mode_0644),
    config_case("VASK_CONFIG: the one place looked at", report(
        "Config file: D:\\etc\\node.cfg ({S}/d/etc/node.cfg)",
        "Looked for: VASK_CONFIG D:\\etc\\node.cfg ({S}/d/etc/node.cfg): read",
        *settings(), *ALL_OK, "Check config file: ok, {S}/d/etc/node.cfg: owner " + OWNER +
        ", mode 0644", system=None), files={"d/etc/node.cfg": OUT},
        env={"VASK_CONFIG": "{S}/d/etc/node.cfg"}, setup=mode_0644),
    config_case("missing everywhere: the defaults, checked", report(
        "Config file: none, built-in settings",
        "Looked for: working directory vask.cfg ({S}/c/work/vask.cfg): none",
        "Looked for: beside the program C:\\bin\\vask.cfg ({S}/c/bin/vask.cfg): none",
        *settings(outbound="d:\\bbs\\echo\\out ({S}/d/bbs/echo/out)", address="2:5020/1.0"),
        "Check outbound: ok, {S}/d/bbs/echo/out: writable", "Check log: ok, no log",
        "Check config file: ok, none read: built-in settings", system="outside every drive"),
        config=None, dirs=["d/bbs/echo/out"], program_dir="c/bin"),
    # The checks: each failure is its line, exit code 5 and standard error's one line.
    config_case("outbound missing: the default one, no directory of it", lambda s, r: None if (
        b"Check outbound: FAILED, " + s.encode() + b"/d/bbs/echo/out: does not exist\r\n"
        in r.stdout) else f"no failed outbound line in {r.stdout!r}",
        config=None, dirs=[], code=5, stderr=MISSING_OUTBOUND),
    config_case("outbound not writable by this user (as nobody)", lambda s, r: None if (
        b"Check outbound: FAILED, " + s.encode() + b"/d/out: not writable by this user\r\n"
        in r.stdout) else f"no failed outbound line in {r.stdout!r}", code=5,
        stderr="vask2: {S}/d/out: outbound: not writable by this user\n", **NOBODY_OUTBOUND),
    config_case("log not writable by this user (as nobody): and no log is made", lambda s, r: (
        None if b"Check log: FAILED, " + s.encode() + b"/d/logs/vask.log: not writable by this "
        b"user\r\n" in r.stdout else f"no failed log line in {r.stdout!r}"),
        config=OUT + "LOG=D:\\LOGS\\VASK.LOG\r\n", dirs=["d/out", "d/logs"], code=5,
        stderr="vask2: {S}/d/logs/vask.log: log: not writable by this user\n", **NOBODY_LOG),
    config_case("log whose directory is missing", lambda s, r: None if (
        b"Check log: FAILED, " + s.encode() + b"/d/NOLOGS/VASK.LOG: its directory does not "
        b"exist\r\n" in r.stdout) else f"no failed log line in {r.stdout!r}",
        config=OUT + "LOG=D:\\NOLOGS\\VASK.LOG\r\n", code=5,
        stderr="vask2: {S}/d/NOLOGS/VASK.LOG: log: its directory does not exist\n"),
    config_case("a writable log is shown and checked, never made", lambda s, r: None if (
        b"Log: C:\\WORK\\VASK.LOG (" + s.encode() + b"/c/work/vask.log)\r\n" in r.stdout and
        b"Check log: ok, " + s.encode() + b"/c/work/vask.log: writable\r\n" in r.stdout)
        else f"no log lines in {r.stdout!r}", config=OUT + "LOG=C:\\WORK\\VASK.LOG\r\n"),
    # -j: one JSON object and no banner.
    config_case("-j: one object of settings, lookup and checks", parsed(json_here),
                args=["config", "-j"], program_dir="c/bin", banner=False),
    config_case("-j: a failed check is ok false, exit 5", parsed(json_outbound_missing),
                args=["config", "-j"], config=None, dirs=[], program_dir="c/bin", banner=False,
                code=5, stderr=MISSING_OUTBOUND),
    config_case("-j: a configuration the reading refuses ends as JSON",
                lambda s, r: None if r.stdout == b'{"error":"Unknown keyword BOGUS","code":5}'
                b"\r\n" else f"stdout {r.stdout!r}", args=["config", "-j"], config="BOGUS\r\n",
                banner=False, code=5,
                stderr='vask2: {S}/c/work/vask.cfg:1: unknown keyword "BOGUS"\n'),
    # The command line: -j alone.
    Case(name="an argument after config is refused", args=["config", "2:345/1"], config=OUT,
         dirs=["d/out"], stdout=USAGE, code=64,
         stderr="vask2: 2:345/1: config takes only options\n"),
    Case(name="a flavour option is not config's", args=["config", "-c"], config=OUT,
         dirs=["d/out"], stdout=USAGE, code=64,
         stderr="vask2: -c: option -c is not taken by config\n"),
]

# A file the reading refuses is refused before CONFIG shows anything, as for every command.
CASES += [
    untrusted("unsafe file: one others may write, as nobody", "c/work/vask.cfg",
              both(NOBODY_OUTBOUND["setup"], given("c/work/vask.cfg", mode=0o646)),
              args=["config"], preexec=NOBODY_OUTBOUND["preexec"],
              program_dir=NOBODY_OUTBOUND["program_dir"]),
]
if os.geteuid() == 0:  # giving a file to another owner needs root
    CASES += [
        untrusted("unsafe file: root runs it on another user's file", "c/work/vask.cfg",
                  given("c/work/vask.cfg", owner=65534), args=["config"]),
        config_case("unsafe file: -j tells the refusal as JSON", parsed(
            lambda obj, sandbox: None if obj["code"] == 5 and obj["error"].startswith(
                f"Config file {sandbox}/c/work/vask.cfg refused: owner nobody, mode 0644")
            else f"{obj!r}"), setup=given("c/work/vask.cfg", owner=65534),
            args=["config", "-j"], banner=False, code=5,
            stderr="vask2: {S}/c/work/vask.cfg: owner nobody, mode 0644: another user could "
                   "have written it\n"),
    ]
