"""One case folding: names are looked up with the code page 866 table that upper-cases the configuration."""

import os

from harness import Case, lines

# Host names are bytes: os.fsdecode keeps every byte as it is.
CP866_DIR = os.fsdecode(b"d/out\xa0")  # "outа" in code page 866; the configuration reads OUT\x80
UTF8_DIR = os.fsdecode(b"d/out\xd0\xa0")  # "outР" in UTF-8; upper-cased to OUT\xd0\x80


def poll(name, host_dir, dos_dir):
    return Case(name=name, args=["poll", "2:345/67"],
                config=f"OUTBOUND={dos_dir}\r\nADDRESS=2:345/1\r\n", dirs=[host_dir],
                stdout=["Poll for address 2:345/67.0 created"],
                changed={host_dir + "/01590043.flo": ""})


CASES = [
    poll("a code page 866 outbound named in lower case", CP866_DIR, "d:\\out\xa0"),
    poll("a code page 866 outbound named in capitals", CP866_DIR, "D:\\OUT\x80"),
    poll("a UTF-8 outbound named in lower case", UTF8_DIR, "d:\\out\xd0\xa0"),
    Case(name="rest walks a code page 866 outbound and finds its files in any case", args=["rest"],
         config="RECOVER YES\r\nOUTBOUND=d:\\out\xa0\r\nADDRESS=2:345/1\r\n", dirs=[CP866_DIR],
         files={CP866_DIR + "/01590043.bac": "A.ZIP\r\n", CP866_DIR + "/01590043.z": "readme.txt 1\r\n"},
         stdout=["Process backup for address 2:345/67.0, restore poll, restore request.", "", "Done."],
         changed={CP866_DIR + "/01590043.flo": "", CP866_DIR + "/01590043.req": "A.ZIP\r\n"}),
    Case(name="send: a pattern in capitals finds Cyrillic names in small letters",
         args=["send", os.fsdecode(b"\x90\x9f*.txt"), "2:345/67"], config="OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n",
         dirs=["d/out"], files={os.fsdecode(b"c/work/\xe0\xef1.txt"): "", os.fsdecode(b"c/work/\xf1.txt"): ""},
         stdout=["1 file(s) sent to 2:345/67.0"],
         changed={"d/out/01590043.flo": lines("C:\\work\\\xe0\xef1.txt")}),
]
