"""The resources of a Windows program file (PE32+), read with nothing but
Python: the resource tree, the icon groups with their pictures, and the
version information.

Every reader raises PeError with what it found wrong when the file is not
what it should be.
"""
import struct
import zlib

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16


class PeError(Exception):
    pass


def _unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise PeError(f"{size} bytes wanted at {offset}, the data holds {len(data)}")
    return struct.unpack_from(fmt, data, offset)


def resources(data):
    """The resource tree: {type: {name: {language: bytes}}}, a type or name
    an int (an id) or a str (a name)."""
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    (pe,) = _unpack("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    _, sections, _, _, _, optional_size, _ = _unpack("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    (magic,) = _unpack("<H", data, optional)
    if magic != 0x20B:
        raise PeError(f"optional header magic {magic:#x}, not PE32+")
    resource_rva, resource_size = _unpack("<II", data, optional + 112 + 2 * 8)
    if resource_rva == 0 or resource_size == 0:
        return {}
    table = optional + optional_size
    spans = []
    for i in range(sections):
        _, virtual_size, virtual_address, raw_size, raw_offset = _unpack("<8sIIII", data, table + 40 * i)
        spans.append((virtual_address, max(virtual_size, raw_size), raw_offset))

    def offset_of(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise PeError(f"RVA {rva:#x} lies in no section")

    base = offset_of(resource_rva)

    def name_at(field):
        if not field & 0x80000000:
            return field
        at = base + (field & 0x7FFFFFFF)
        (length,) = _unpack("<H", data, at)
        return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")

    def directory(at, depth):
        _, _, _, _, named, ids = _unpack("<IIHHHH", data, base + at)
        if depth > 3 or named + ids > 4096:
            raise PeError("a resource directory too deep or too large")
        found = {}
        for i in range(named + ids):
            name, target = _unpack("<II", data, base + at + 16 + 8 * i)
            if target & 0x80000000:
                found[name_at(name)] = directory(target & 0x7FFFFFFF, depth + 1)
            else:
                rva, size, _, _ = _unpack("<IIII", data, base + target)
                start = offset_of(rva)
                if start + size > len(data):
                    raise PeError(f"a resource of {size} bytes runs past the end of the file")
                found[name_at(name)] = data[start:start + size]
        return found

    return directory(0, 1)


def only_language(entries):
    """The one language's bytes of a resource."""
    if len(entries) != 1:
        raise PeError(f"{len(entries)} languages, wanted one")
    return next(iter(entries.values()))


def icon_group(tree, name):
    """The pictures of the icon group `name`: [(width, height, bit count,
    picture bytes)] in the group's order."""
    groups = tree.get(RT_GROUP_ICON, {})
    if name not in groups:
        raise PeError(f"no icon group {name!r}; there are {sorted(map(str, groups))}")
    group = only_language(groups[name])
    reserved, kind, count = _unpack("<HHH", group, 0)
    if (reserved, kind) != (0, 1):
        raise PeError(f"icon group header {reserved}, {kind}")
    icons = tree.get(RT_ICON, {})
    pictures = []
    for i in range(count):
        width, height, _, _, _, bits, size, icon_id = _unpack("<BBBBHHIH", group, 6 + 14 * i)
        if icon_id not in icons:
            raise PeError(f"icon {icon_id} of the group is missing")
        picture = only_language(icons[icon_id])
        if len(picture) != size:
            raise PeError(f"icon {icon_id}: {len(picture)} bytes, the group says {size}")
        pictures.append((width or 256, height or 256, bits, picture))
    return pictures


def _unfilter(raw, width, height, channels):
    stride = width * channels
    rows, previous = [], bytearray(stride)
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
            elif kind != 0:
                raise PeError(f"PNG filter {kind}")
        rows.append(bytes(line))
        previous = line
    return rows


def picture_rgba(picture):
    """(width, height, rows of RGBA bytes, top row first) of an icon's
    picture: a PNG (8-bit RGBA) or a 32-bit bitmap with its mask."""
    if picture[:8] == b"\x89PNG\r\n\x1a\n":
        at, idat, header = 8, b"", None
        while at < len(picture):
            length, kind = _unpack(">I4s", picture, at)
            body = picture[at + 8:at + 8 + length]
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            at += 12 + length
        if header is None or header[2:5] != (8, 6, 0):
            raise PeError(f"PNG header {header}, wanted 8-bit RGBA")
        width, height = header[:2]
        return width, height, _unfilter(zlib.decompress(idat), width, height, 4)
    size, width, height, _, bits, compression = _unpack("<IiiHHI", picture, 0)
    if size != 40 or bits != 32 or compression != 0 or height != 2 * width:
        raise PeError(f"bitmap header {size}, {width} x {height}, {bits} bits, compression {compression}")
    stride = width * 4
    if len(picture) < 40 + stride * width:
        raise PeError("the bitmap is short")
    rows = []
    for y in range(width - 1, -1, -1):
        bgra = picture[40 + y * stride:40 + (y + 1) * stride]
        rows.append(bytes(v for i in range(0, stride, 4) for v in (bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3])))
    return width, width, rows


def version_info(tree):
    """(fixed, tables, translations) of the version information: the fixed
    part's fields as a dict, the string tables ({table: {key: value}}, a
    table named by its language and code page in hexadecimal, "080404B0"),
    and the (language, code page) pairs."""
    versions = tree.get(RT_VERSION, {})
    if 1 not in versions:
        raise PeError("no version information")
    data = only_language(versions[1])

    def node(at):
        length, value_length, kind = _unpack("<HHH", data, at)
        end = at + length
        key_end = at + 6
        while _unpack("<H", data, key_end)[0] != 0:
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_size]
        children, child = [], (value_at + value_size + 3) & ~3
        while child < end:
            children.append(node(child))
            child = (child + children[-1][3] + 3) & ~3
        return key, value, children, length

    key, value, children, _ = node(0)
    if key != "VS_VERSION_INFO" or len(value) != 52:
        raise PeError(f"version root {key!r} with {len(value)} bytes of fixed information")
    fields = struct.unpack("<13I", value)
    if fields[0] != 0xFEEF04BD:
        raise PeError(f"fixed information signature {fields[0]:#x}")
    fixed = {
        "file_version": (fields[2] >> 16, fields[2] & 0xFFFF, fields[3] >> 16, fields[3] & 0xFFFF),
        "product_version": (fields[4] >> 16, fields[4] & 0xFFFF, fields[5] >> 16, fields[5] & 0xFFFF),
        "file_os": fields[8], "file_type": fields[9],
    }
    tables, translations = {}, []
    for key, _, blocks, _ in children:
        if key == "StringFileInfo":
            for table, _, entries, _ in blocks:
                tables[table] = {name: text.decode("utf-16-le").rstrip("\0") for name, text, _, _ in entries}
        elif key == "VarFileInfo":
            for name, pairs, _, _ in blocks:
                if name == "Translation":
                    translations += [struct.unpack_from("<HH", pairs, i) for i in range(0, len(pairs) - 3, 4)]
    return fixed, tables, translations
