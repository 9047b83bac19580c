"""Spoiling chosen header fields of one entry of a zip file, in its local and
its central header alike, so that the two still agree."""
import struct

# Offsets in the central header; in the local header each is 2 bytes earlier.
_FIELDS = {"flags": (8, "<H"), "method": (10, "<H"), "crc": (16, "<I"), "compressed_size": (20, "<I"),
           "size": (24, "<I")}


def patch_entry(path, name, **fields):
    data = bytearray(path.read_bytes())
    encoded = name.encode("utf-8")
    at = data.find(b"PK\x01\x02")
    while at != -1:
        name_length = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + name_length] == encoded:
            local = struct.unpack_from("<I", data, at + 42)[0]
            for field, value in fields.items():
                offset, layout = _FIELDS[field]
                struct.pack_into(layout, data, at + offset, value)
                struct.pack_into(layout, data, local + offset - 2, value)
            path.write_bytes(bytes(data))
            return
        at = data.find(b"PK\x01\x02", at + 4)
    raise KeyError(name)
