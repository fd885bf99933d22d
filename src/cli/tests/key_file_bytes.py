"""Key files for the command line's save tests: the bytes of a 2005-08 layout file, and
a file's bytes read back."""
import struct

HEADER = 0x45415202


def key_file(records, first_code):
    """Header, `records` records (the first with key `first_code`, the others with keys
    from 31 on, for actions 0 to 26 in turn), trailer 0."""
    words = [HEADER]
    for i in range(records):
        words += [first_code if i == 0 else 30 + i % 50, 0, i % 27]
    words.append(0)
    return struct.pack("<%dI" % len(words), *words)


def read(path):
    with open(path, "rb") as f:
        return f.read()
