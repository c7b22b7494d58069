#!/usr/bin/env python3
"""Writes the seed corpora of the harnesses (fuzz/corpus/<harness>/): a
handful of small, valid inputs of each reader plus a few edge forms. Run it
from anywhere; it replaces the seed files it writes and keeps every other
file (inputs the fuzzer added, kept by hand)."""
import os
import re
import sqlite3
import struct
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def put(harness, name, data):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def json_answers():
    long_header = '{"header":{"msg_type":2,"msg_method":%d,"version":1},"payload":%s}'
    put("json_answers", "discovery.json", long_header % (1, '{"device_name":"Lab 2","model_id":10002,'
        '"model_name":"Korvo 3","hw_id":"00:1b:44:11:3a:b7","conn_modes":[{"conn_type":1,"port":30304},'
        '{"conn_type":2,"port":30305}],"firmware_version":"1.4","ip_addr":"10.0.0.9"}'))
    put("json_answers", "build_status.json", long_header % (11, '{"build_id":77,"build_filename":"part1.korvo3",'
        '"device_state":3,"build_total_time_min":120,"build_print_time_remaining":45,"build_max_height":52.5,'
        '"build_current_height":20.25,"build_print_percent":62,"build_is_heater_on":true,'
        '"build_current_temp":[215,220],"build_target_temp":[230,230]}'))
    put("json_answers", "cartridges.json", long_header % (8, '{"cartridge":[{"cartridge_type":1,'
        '"cartridge_batch_number":"B-0042","total_recycled_bottles":12}]}'))
    put("json_answers", "device_info.json", long_header % (7, '{"device_name":"Lab 2","model_id":10005,'
        '"model_name":"Verdalo","hw_id":"AA:BB","is_printer_fan_on":true,"is_parts_fan_on":false,'
        '"wifi_ssid":"workshop","firmware_version":"2.0.1","is_btle_on":true}'))
    put("json_answers", "error.json", '{"header":{"msg_type":3,"msg_method":18,"version":1},'
        '"payload":{"error_code":40,"error_msg":"checksum mismatch","error_category":6}}')
    put("json_answers", "start.json", long_header % (4, '{"build_id":42,"file_name":"part1.korvo3"}'))
    put("json_answers", "short_cartridges.json", '{"H":{"MT":2,"MM":18,"V":1},"P":{"C":[{"CMAT":1,"CCLR":2,"CREM":70}]}}')
    put("json_answers", "short_status.json", '{"H":{"MT":2,"MM":11,"V":1},"P":{"PS":2,"PTT":90,"PTR":30,"PPP":66,"PCH":1.5,"BID":4}}')
    put("json_answers", "short_error.json", '{"H":{"MT":3,"MM":16,"EC":8,"EM":"door"},"P":{}}')
    put("json_answers", "deep.json", "[" * 5000 + "]" * 5000)


def korvo2_messages():
    stream = '*HELLO*{"H":{"MT":2,"MM":18,"V":1},"P":{"C":[{"CMAT":1}]}}{"H":{"MT":2,"MM":11},"P":{"S":"a}{\\""}}'
    put("korvo2_messages", "whole.bin", b"\xff" + stream.encode())
    put("korvo2_messages", "bytewise.bin", b"\x00" + stream.encode())
    put("korvo2_messages", "split_greeting.bin", b"\x03" + stream.encode())
    put("korvo2_messages", "no_object.bin", b"\x10" + b"[1,2]  x{}*HEL*HELLO*")


INDEX = ('<?xml version="1.0" ?>\n<build_package>\n<build>\n<type>KORVO3</type>\n<version>1</version>\n'
         '<build_file>part1.korvo3</build_file>\n<preview_isometric>iso.bmp</preview_isometric>\n'
         '<preview_elevation>elev.mrl</preview_elevation>\n<preview_elevation_greyscale>grey.mrl</preview_elevation_greyscale>\n'
         '<preview_elevation_large>front.bmp</preview_elevation_large>\n<materials>\n'
         '<extruder1><code>82</code><length>1200.5</length><recycled>3</recycled><weight>35.25</weight></extruder1>\n'
         '<extruder2><code>0</code><length>-1</length><recycled>0</recycled><weight>-1</weight></extruder2>\n'
         '</materials>\n<preview_elevation_filled_percent>42.5</preview_elevation_filled_percent>\n'
         '<build_time>3600</build_time>\n<build_style>2</build_style>\n<layer_count>120</layer_count>\n'
         '<layer_height>0.1925</layer_height>\n<hatch_pattern>1</hatch_pattern>\n<supports>0</supports>\n'
         '<rafts>1</rafts>\n<x_extents>36</x_extents>\n<y_extents>20</y_extents>\n<z_extents>10</z_extents>\n'
         '</build>\n</build_package>\n')


def bmp(width, height, bits, palette=b"", pixels=None):
    row = ((width * bits + 31) // 32) * 4
    if pixels is None:
        pixels = bytes((i * 37) % 256 for i in range(row * height))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


def zpb(entries):
    body = b""
    for name, data in entries:
        body += struct.pack("<I", len(data)) + name.encode().ljust(256, b"\0") + b"\0" * 4 + data
    return struct.pack("<IIH", len(entries), 10 + len(body), 264) + body


def print_files():
    put("print_file_index", "index.xml", INDEX)
    put("print_file_index", "two_builds.xml", "<build_package><build/><build><layer_count>4</layer_count></build></build_package>")
    put("print_file_index", "comments.xml", "<build_package><!-- x --><build><![CDATA[a]]><type>K</type></build></build_package>")
    image = bmp(4, 3, 24)
    put("print_file", "build.zpb", zpb([("index.xml", INDEX.encode()), ("part1.korvo3", b"G1 X0 Y0\n" * 4),
                                        ("iso.bmp", image), ("front.bmp", image)]))
    put("print_file", "index_only.zpb", zpb([("index.xml", INDEX.encode())]))
    put("print_file", "empty.zpb", zpb([]))
    put("bitmap", "rgb24.bmp", image)
    put("bitmap", "rgb32.bmp", bmp(3, 2, 32))
    grey = b"".join(bytes((i, i, i, 0)) for i in range(256))
    put("bitmap", "grey8.bmp", bmp(5, 4, 8, palette=grey))
    put("bitmap", "top_down.bmp", bmp(2, -2, 24))


def build_summary():
    fields = [("PrinterModel", "KORVO3"), ("Minfirmware", "V1.00"), ("Firmware", "V1.20"), ("ModelHeight", "10.5"),
              ("LayerCount", "120"), ("LayerHeight", "0.1925"), ("MaterialCodeE1", "82"), ("MaterialCodeE2", "0"),
              ("MaterialLengthE1", "1200.5"), ("MaterialWeightE1", "35.25"), ("BreloBottlesE1", "3"),
              ("XSize", "36"), ("YSize", "20"), ("Density", "HOLLOW"), ("Pattern", "LINES"), ("Supports", "0"),
              ("Raft", "1"), ("Version", "2.1"), ("Time", "3600"), ("Layer0_distance", "12.5")]
    put("build_summary", "summary.xml", '<?xml version="1.0" ?>\n<Summary>\n' +
        "".join("<%s>%s</%s>\n" % (k, v, k) for k, v in fields) + "</Summary>\n")
    put("build_summary", "empty_field.xml", "<Summary><Time>5</Time><ModelHeight></ModelHeight></Summary>")
    put("build_summary", "commented.xml", "<Summary><Time>5</Time>" + "<a><!--></a>-->" * 20 + "</Summary>")


def models():
    # The first byte picks the extension: 0 stl, 1 obj, 2 ply (6: a reply of
    # the reader program; the harness writes those seeds, and the crafted PLY
    # reproducers, with FUZZ_SEED_DIR set).
    def put_model(name, extension, data):
        put("model_file", name, bytes([extension]) + (data.encode() if isinstance(data, str) else data))

    put_model("ascii.stl", 0, "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
        "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n")
    tri = struct.pack("<12fH", 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0)
    put_model("binary.stl", 0, b"binary".ljust(80, b"\0") + struct.pack("<I", 2) + tri + tri)
    put_model("cube.obj", 1, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
        "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n")
    put_model("ascii.ply", 2, "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\nelement face 1\n"
        "property list uchar int vertex_indices\nend_header\n0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n")
    put_model("binary.ply", 2, b"ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
        b"property float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n" +
        struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0) + struct.pack("<B3i", 3, 0, 1, 2))


def settings_lists():
    header = '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//x//DTD PLIST 1.0//EN" "plist.dtd">\n'
    put("settings_list", "settings.plist", header + '<plist version="1.0"><dict><key>name</key><string>Lab &amp; '
        'shop</string><key>count</key><integer>-3</integer><key>ratio</key><real>0.25</real><key>on</key><true/>'
        '<key>when</key><date>2024-01-02T03:04:05Z</date><key>bytes</key><data>AAEC</data><key>list</key><array>'
        '<string>a</string><dict/></array></dict></plist>\n')
    # A binary list: a dictionary of one string key to an integer.
    objects = [b"\xd1\x01\x02", b"\x51a", b"\x10\x07"]
    offsets, body = [], b"bplist00"
    for o in objects:
        offsets.append(len(body))
        body += o
    table = len(body)
    body += bytes(offsets)
    body += b"\0" * 6 + bytes([1, 1]) + struct.pack(">QQQ", len(objects), 0, table)
    put("settings_list", "binary.plist", body)
    put("settings_list", "commented.plist", header + '<plist version="1.0"><dict><key>a</key>' +
        "<array><!--></a>-->" * 10 + "</array>" * 10 + "</dict></plist>")


def navigation():
    doc = ('<Nav><LeftMenu id="lm" display="true"><Filter id="f1" checked="true">Vases</Filter>'
           '<Category id="c1" url="https://store.example/c1">Home</Category></LeftMenu>'
           '<RightMenu id="rm" display="true"><Account id="orders" url="https://store.example/orders">My orders'
           '</Account></RightMenu><BackNavigation id="bk" display="true">Back</BackNavigation>'
           '<CartCount id="cc">3</CartCount><SearchBar id="s" display="false"/></Nav>')
    put("navigation_xml", "query.txt", "page=2&xml=" + doc.replace("<", "%3C").replace(">", "%3E") + "&k=v")
    put("navigation_xml", "document.xml", doc)
    put("navigation_xml", "text-split-by-markup.xml", "<N><Filter>a<!---->b<![CDATA[c]]>d</Filter><CartCount>1<x>2</x></CartCount></N>")


def cloud():
    creation = ('{"Reference":"R1","BasicInfo":{"Name":"Vase","Category":12,"SubCategory":"3","Status":1,'
                '"Tags":"a,b","DescriptionShort":"s","DescriptionLong":"l"},"Thumbnail":{"UrlTiny":"t",'
                '"UrlLarge":"l"},"Model":[{"Url":"u","Size":1024,"DateCreated":"2024-01-02T03:04:05Z"}]}')
    put("cloud_answers", "details.json", '{"VelmoraCreationGetResult":{"Success":true,"Creation":%s}}' % creation)
    put("cloud_answers", "creation.json", creation)
    put("cloud_answers", "numbers.json", '{"Reference":"R","BasicInfo":{"Category":"inf","SubCategory":1e300,'
        '"Status":9223372036854775808}}')


def manifest():
    put("update_manifest", "manifest.xml", '<?xml version="1.0"?><versions><ios_client_version_pelorin>1.2'
        '</ios_client_version_pelorin><mac_client_version_pelorin>1.3.4</mac_client_version_pelorin>'
        '<firmware_version_pelorin>2.0</firmware_version_pelorin><firmware_min_version_pelorin>1.5'
        '</firmware_min_version_pelorin></versions>')
    put("update_manifest", "dtd.xml", '<!DOCTYPE v [<!ENTITY e "x">]><v>&e;</v>')


def store():
    source = open(os.path.join(ROOT, "app", "adapters", "store", "VelmoraPrintSchema.cpp")).read()
    schema = re.search(r'R"sql\((.*?)\)sql"', source, re.S).group(1)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "store")
        db = sqlite3.connect(path)
        db.executescript(schema + ";\nPRAGMA user_version = 1;")
        db.execute("INSERT INTO ZQRNMODEL (modelName, modelReference) VALUES ('kept', 'R1')")
        db.commit()
        db.execute("VACUUM")
        db.close()
        put("store_file", "store.sqlite", open(path, "rb").read())
        db = sqlite3.connect(path)
        db.executescript("DROP TABLE ZQRNMODEL; CREATE VIEW ZQRNMODEL AS WITH RECURSIVE r(n) AS "
                         "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS Z_PK FROM r;")
        db.execute("VACUUM")
        db.close()
        put("store_file", "recursive_view.sqlite", open(path, "rb").read())
    put("store_file", "not_a_store.bin", b"not a store")


def soap():
    # The first byte picks the operation.
    envelope = ('<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
                '<s:Body>%s</s:Body></s:Envelope>')
    put("soap_replies", "fault.xml", b"\x00" + (envelope % '<s:Fault><faultcode>s:Client</faultcode>'
        '<faultstring>bad</faultstring></s:Fault>').encode())
    put("soap_replies", "username.xml", b"\x00" + (envelope % '<VelmoraAccountUserNameGetResponse xmlns="urn:x">'
        '<VelmoraAccountUserNameGetResult>ana</VelmoraAccountUserNameGetResult></VelmoraAccountUserNameGetResponse>').encode())
    put("soap_replies", "nested.xml", b"\x02" + (envelope % ("<a>" * 50 + "</a>" * 50)).encode())


SLI_HEADER = b"!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0\n!\n!-zs 0.2 -res 400 -machineType 3 \n"
SLI_END = 4294967296.0


def sli_file(*blocks):
    """A slice file: the header, the preamble, then the blocks given."""
    return (SLI_HEADER + bytes([0x1A, 1, 2, 1, 2, 3, 4]) + struct.pack("<iqf", 3, 0, 4.0)
            + b"".join(blocks))


def sli_layer(z):
    return struct.pack("<Bfiii", 0, z, 0, 0, 0)


def sli_contours(tag, *contours):
    words = []
    for points in contours:
        for x, y in points + [points[0]]:
            words += [x, y]
        words += [SLI_END, SLI_END]
    return struct.pack("<Bi", tag, len(words)) + struct.pack("<%df" % len(words), *words)


def sli_square(x0, y0, x1, y1, clockwise=True):
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)] if clockwise else [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def slice_files():
    # The first byte: pattern (modulo 5), inches (8), offset insets (16),
    # diamond first layers (32).
    part = sli_square(0, 0, 20, 20)
    hole = sli_square(5, 5, 15, 15, clockwise=False)
    put("slice_file", "lines.sli", b"\x01" + sli_file(
        sli_layer(0.2), sli_contours(22, part), sli_contours(1, part), sli_contours(9, part),
        sli_layer(0.4), sli_contours(1, part, hole), sli_contours(12, sli_square(2, 2, 18, 18))))
    put("slice_file", "hexagonal_offset_insets.sli", b"\x10" + sli_file(
        sli_layer(0.2), sli_contours(1, part, hole), sli_layer(0.4), sli_contours(37, part)))
    put("slice_file", "diamond_rafts_skirt.sli", b"\x22" + sli_file(
        sli_layer(0.3), sli_contours(34, part), sli_contours(227, sli_square(-3, -3, 23, 23)),
        sli_layer(0.6), sli_contours(35, part), sli_layer(0.9), sli_contours(36, part),
        sli_layer(1.1), sli_contours(1, part),
        struct.pack("<Bi", 26, 8) + struct.pack("<8f", 1, 1, 1, 5, 1, 5, 5, 5)))
    put("slice_file", "cross.sli", b"\x03" + sli_file(sli_layer(0.2), sli_contours(1, part),
                                                      sli_layer(0.4), sli_contours(1, part)))
    put("slice_file", "spiral_inches.sli", b"\x0c" + sli_file(
        sli_layer(0.01), sli_contours(1, sli_square(0, 0, 0.8, 0.8))))
    # Contours reaching far outside every build volume: hexagonal fills of
    # them once took seconds per layer. Refused as corrupt.
    far = [(0, 0), (0, 1792), (1792, 1792), (1792, 0)]
    put("slice_file", "point_at_1792_hexagonal_inches.sli", b"\x08" + sli_file(sli_layer(0.2), sli_contours(1, far)))
    put("slice_file", "eight_layers_at_1792.sli", b"\x00" + sli_file(
        *[sli_layer(0.2 * (k + 1)) + sli_contours(1, far) for k in range(8)]))
    # Within reach of the origin but six plates large: refused as corrupt.
    put("slice_file", "fill_of_six_plates.sli", b"\x00" + sli_file(
        sli_layer(0.2), sli_contours(1, sli_square(-186.6, -186.6, 186.6, 186.6))))
    put("slice_file", "not_a_slice_file.sli", b"\x01" + b"\xff\xfe not a slice file")


def png(width, height, colour_type, bit_depth, rows, palette=None, idat_limit=None):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    data = zlib.compress(rows)
    if idat_limit is not None:
        data = data[:idat_limit]
    return out + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def pictures():
    put("picture_conversion", "grey_4x3.png", png(4, 3, 0, 8, b"".join(b"\x00" + bytes([i * 20] * 4) for i in range(3))))
    put("picture_conversion", "rgb_3x2.png", png(3, 2, 2, 8, b"\x00" + bytes(range(9)) + b"\x01" + bytes(range(9, 18))))
    put("picture_conversion", "rgba_2x2.png", png(2, 2, 6, 8, (b"\x00" + bytes(range(8))) * 2))
    put("picture_conversion", "palette_2x2.png", png(2, 2, 3, 8, b"\x00\x00\x01\x00\x01\x00", palette=b"\xff\x00\x00\x00\x00\xff"))
    put("picture_conversion", "grey16_2x1.png", png(2, 1, 0, 16, b"\x00\x12\x34\xff\xff"))
    put("picture_conversion", "front_view_300.png", png(300, 300, 0, 8, (b"\x00" + b"\x80" * 300) * 300))
    put("picture_conversion", "wider_301.png", png(301, 1, 0, 8, b"\x00" + b"\x80" * 301))
    # All-zero grey pictures far larger than any preview (the pixel data cut
    # short): once decoded at full size before anything was checked.
    for side in (16000, 20000):
        put("picture_conversion", "zero_grey_%d.png" % side,
            png(side, side, 0, 8, (b"\x00" * (side + 1)) * 64, idat_limit=4096))
    put("picture_conversion", "not_a_png.png", b"GIF89a not a png")


# With harness folder names as arguments, only their seeds are written.
wanted = sys.argv[1:]
for make in (json_answers, korvo2_messages, print_files, build_summary, models, settings_lists, navigation, cloud,
             manifest, store, soap, slice_files, pictures):
    folders = {"slice_files": "slice_file", "pictures": "picture_conversion"}
    if not wanted or folders.get(make.__name__, make.__name__) in wanted:
        make()
