#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: the example tool paths, small hand-made
headers, scan data and openings, and (when kelvora-cli is given) small cutting
configurations saved by it.

usage: make_seeds.py OUTDIR [--cli PATH/TO/kelvora-cli]
Creates OUTDIR/load_and_cut, OUTDIR/config_round_trip, OUTDIR/header_estimate,
OUTDIR/texture, OUTDIR/expression, OUTDIR/gcode, OUTDIR/scan_data and OUTDIR/settings.
"""
import argparse
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")

HEADER = "ZERANT INTEGRATED TOOL PATH DATA\r\n"
END = "END OF HEADER\r\n"

HEADERS = {
    "header_small": HEADER + "APP_NAME=seed\r\nSIZE 4, 3, 2\r\nTOOL 1\r\nTOOL_DIA 1\r\n" + END + ";;^IN;Z10,10,-20;Z100,80,-20;",
    "header_engraving": HEADER + "TOOL=2\r\nTIP_DIA=0.2\r\nTIP_ANGLE=30\r\nRESO=2540\r\nSIZE=3,3,1\r\n"
    + END + ";;^IN;Z0,0,-10;Z200,200,-10;",
    "header_custom_tool": HEADER + "TOOL 3\r\nBEGIN_TOOL\r\n0,0;0.5,0.2;1,1;\r\nEND_TOOL\r\nSIZE 2,2,2\r\n"
    + END + ";;^IN;Z40,40,-40;",
    "header_machine": HEADER + "MACHINE MDX-15\r\nACCEL 0.5\r\nVSMAX 10\r\nORIGIN 1, 1\r\nNEWWORKPIECE 1\r\nSIZE 4,4,1\r\n"
    + END + "%\nG90\nG0X1Y1Z1\nG1Z-0.5F100\nX3Y3\nG2X1Y3I-1J0\n",
    "header_no_end": HEADER + "SIZE 5,5,5\r\nTOOL 0\r\n",
    "header_huge": HEADER + "SIZE 1000, 1000, 1000\r\nNEWWORKPIECE 1\r\n" + END + ";;^IN;Z0,0,-100;Z40000,40000,-100;",
}

OPENINGS = {
    "z_commands": ";;^IN;V15;Z0,0,-20;Z60,0,-20;Z60,60,-40;^PR;Z-10,-10,0;^PA;!PZ0,10;PD30,30;",
    "plotter": ";IN;PA;PU0,0;PD40,40,80,0;PR;PD-20,-20;!ZM-40;VS5;",
    "nc_code": "%\nG90\nG21\nG0X0Y0Z1\nG1Z-1F60\nX3Y2\nG91X-1\nG3X1Y1R1\nM30\n",
    "near_limits": ";;^IN;Z2147483647,2147483647,-2147483648;Z-2147483648,0,2147483647;",
    "scan_data": "VERSION 1\nW 0,0,120,80\nS 0,0,10 40,0,20 80,0,15\nS 0,40,5 A 40,40,0 80,40,30\nE\n",
}

# Texts typed into numeric fields, from plain numbers to the edges of the number reader.
EXPRESSIONS = {
    "product": "12.5*2",
    "halves": "(40-3)/2",
    "inch": "=1/8*25.4",
    "negations": "-(2+3)*--4/-2",
    "exponents": "1e3+2.5E-2-7e+1",
    "mantissa_bound": "1234567890123+9999999999999.99",
    "fraction_bound": "0.000000000012345678912345",
    "divide_by_zero": "5/(1-1)",
    "open_parenthesis": "((1+2)*3",
    "trailing_text": " 12 mm",
    "overflow": "1e308*10-1e400",
}


# Standard G-code: the words, modes and control flow of the reader, and a few faults.
GCODE = {
    "groove_mm": "G21 G90 G17 G94\nG0 X1 Y1 Z1\nG1 Z-.5 F120\nX3\nG0 Z1\nM30\n",
    "groove_inch": "%\nG20\nG0 X.04 Y.04 Z.04\nG1 Z-.02 F5\nX.12 Y.1\n%\n",
    "arcs": "G0 X2 Y1.5 Z1\nG1 Z-.3 F60\nG2 I-1 J0\nG3 X3 Y2 R1\nG2 X1 Y1.5 R-1.2\nG18 G2 X2 Z-.5 I.5 K0\n"
    "G19 G3 Y1 Z-.2 J-.2 K.1 P2\nG17 G90.1 G2 X2.5 Y1.5 I2 J1.5\n",
    "cycles": "G0 Z2\nG99 G81 X1 Y1 Z-.5 R.5 F60\nX2\nG98 G83 X3 Y1 Z-1 R.5 Q.2\nG73 X1 Y2 Q.3\n"
    "G82 X2 Y2 P.1\nG85 X3 Y2\nG89 X1 Y2.5 P.2\nG91 G81 X.5 Z-.5 R-1 L3\nG80\n",
    "offsets": "G10 L2 P2 X1 Y1\nG55 G0 X0 Y0 Z1\nG92 X0\nG1 Z-.2 F30\nX1\nG92.1\nG10 L20 P1 Z0\n"
    "G28.1\nG0 X2\nG28 Z2\nG30 X1\nG53 G0 X0\nG59.3 G0 X1\n",
    "parameters": "#1=0\n#<depth>=-.2\no100 while [#1 LT 4]\nG1 X[#1*.5+.5] Y[1+SIN[#1*30]] Z#<depth> F60\n"
    "#1=[#1+1]\no100 endwhile\n#2=[ATAN[1]/[2] + SQRT[4] ** 2 MOD 3]\nG0 X#5420 Y#<_y>\n",
    "subroutines": "o<cut> sub\nG1 X#1 Y#2 Z-.1 F40\no<cut> return [#1+#2]\no<cut> endsub\n"
    "o<cut> call [1] [1]\no10 if [#<_value> GT 1]\no<cut> call [2] [1]\no10 elseif [0]\no10 else\no10 endif\n"
    "o11 repeat [3]\nG91 G1 X.2\no11 endrepeat\nG90\no12 do\n#3=[#3+1]\no12 while [#3 LT 2]\n",
    "tools": "T1 M6\nG0 X1 Y1 Z.5\nG1 Z-.3 F60\nX2\nT2 M6\nG1 Y2\nM61 Q3\nG1 X1\nT9 M6\n",
    "feeds": "G93 G1 X1 Y1 F2\nG2 X2 Y1 R.5 F1\nG95 S1000 G1 X3 F.01\nG94 F100\nG4 P.5\nS2000 M3 M8\nM5 M9\nM2\n",
    "faults": "G0 X1\nG1 X2 E1\nG2 X9 I1 J0\n#1=[1/0]\no5 endwhile\nX[1 +\n",
    "endless": "o1 while [1]\nG91 G1 X.01 F600\nX-.01\no1 endwhile\n",
    "wide_tool": "T4 M6\nG0 X1 Y1 Z.5\nG1 Z-.3 F60\nX2\nT1 M6\nX1\nT4 M6\nY2\nT2 M6\nT4 M6\nX.5\n",
    "many_moves": "G0 X1 Y1 Z1\nG91 G83 X.01 Z-100 R1 Q.001 L1000 F6000\n",
    "names": "#<alpha>=1\n#<beta>=2\no1 sub\n#<gamma>=#1\no1 endsub\no1 call [3]\no1 call [4]\n"
    "G1 X[#<alpha>+#<beta>] F60\n",
}


SCAN_DATA = {
    "scan_two_lines": " 1\nW 0,0,120,80\nS 0,0,10 40,0,20 80,0,15\nS 0,40,5 A 40,40,0 80,40,30\nE\n",
    "scan_three_lines": " 2\nW 0,0,200,160\nL 1 X 2 Y 3 Z 4\nS 0,0,0 100,0,40 200,0,0\nS 0,80,20 200,80,20\n"
    "S 0,160,5 100,160,60 200,160,5\nE\n",
    "scan_unclosed": " 1\nW 0,0,80,80\nS 0,0,1 80,0,2\nS 0,40,3 80,40,4\nS 0,80,5",
    "scan_descending": " 1\nW 0,0,120,80\nS 120,0,10 0,0,20\nS 120,20,10 60,20,30 0,20,0\nS 0,20,9 120,40,9\nE\n",
}

SETTINGS = {
    "settings_defaults": "OPTION/SCALE=4\nOPTION/MATZ=800\nMATERIAL/FMATX=40.00\nMATERIAL/FMATY=30.00\n"
    "MATERIAL/FMATZ=20.00\nTOOL/TOOLW=3.00\nLIGHT/X=50\nLIGHT/Y=150\nLIGHT/Z=200\n",
    "settings_engraving": "MACHINE/RESO=2540\nTOOL/KIND=2\nTOOL/CONEW=0.5\nTOOL/CONET=30\nTOOL/TOOLW=2\n"
    "MATERIAL/FMATX=6\nMATERIAL/FMATY=5\n",
    "settings_light": "LIGHT/OBJ=1000\nLIGHT/MAX=1000\nLIGHT/MIN=0\nLIGHT/X=0\nLIGHT/Y=0\nLIGHT/Z=0\n"
    "OPTION/OBJR=255\nOPTION/COLSURFACE=-1\nOPTION/SURFACE=1\n",
    "settings_texture": "OPTION/TEXTURE=255\nOPTION/TXT_FILE=/dev/null\nOPTION/ANIME=0\nSECRET/NOISE=2\n",
    "settings_custom": "TOOL/KIND=3\nTOOL/MAXR=10000\nMATERIAL/MAX=100000\nOPTION/ZSMOOTH=1\n"
    "OPTION/BEGINCUT=32778\nOPTION/PALETTE=32800\n",
}


TOOL_TABLES = {
    "json_kinds": '{"1": {"kind": "square", "diameter_mm": 3}, "2": {"kind": "ball", "diameter_mm": 6.35}, '
    '"3": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": 0, "tip_angle_deg": 89.9999999}, '
    '"4": {"kind": "custom", "profile": "0,0;1.5,\\"0.5\\";"}}',
    "json_escapes": '{"7": {"kind": "custom", "diameter_mm": 2, "profile": "0,0;\\u0031,1;\\n"}}',
    "tbl_shop": "; shop\nT1 P1 D6.0 Z+0.0 ;comment\nt12 p3 x0 y-0.5 z-12.25 d3.175\r\nT0 D+0.8\n",
}


def configuration_body(version):
    """The bytes after the signature and version of a 4 x 3 configuration laid out as that
    version lays it out: the header, the grid, the snapshot block, the profile, a tool path."""
    b = struct.pack("<7i", 4, 1, 0, 0, 4, 3, 2000) + struct.pack("<3i3f3i", 10, 20, 30, 1, 2, 2, 900, 40, 700)
    values = [7, 7, 7, 7, 1, 2, 3, 4, 5, 5, 6, 6]
    if version <= 90:
        b += struct.pack("<12f", *values)
    elif version <= 92:
        b += bytes([1, 3]) + struct.pack("<f", 7) + bytes([0]) + struct.pack("<4f", 1, 2, 3, 4)
        b += bytes([1, 1]) + struct.pack("<f", 5) + bytes([1]) + struct.pack("<f", 6)
    else:
        b += bytes([0xfd]) + struct.pack("<f", 7) + bytes([3]) + struct.pack("<4f", 1, 2, 3, 4)
        b += bytes([0xff]) + struct.pack("<f", 5) + bytes([0xff]) + struct.pack("<f", 6)
    if version > 90:
        b += struct.pack("<3i", 0, 0, 0)
    b += struct.pack("<i3f2f", 1016, 10, 20, 5, 1, 2)
    if version > 93:
        b += struct.pack("<f", 3)
    b += struct.pack("<3fi", 6, 0.5, 30, 2)
    text = lambda t: bytes([len(t)]) + t.encode("latin-1")
    if version > 93:
        b += text("0,0;1,1;")
    if version >= 92:
        b += text("App") + text("Doc") + text("KM-B") + text("Oak") + struct.pack("<f", 45.5)
    commands = b";;^IN;Z1,2,3;Z10,10,-5;"
    return b + struct.pack("<i", len(commands)) + commands


def bmp24(width, height, top_down=False):
    """An uncompressed 24-bit BMP of a colour gradient; rows padded to 4 bytes."""
    stride = (width * 3 + 3) // 4 * 4
    rows = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes([(x * 40) % 256, (y * 60) % 256, ((x + y) * 25) % 256])
        rows += row + bytes(stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + bytes(rows)


def write(folder, name, data, flags=None):
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    if flags is not None:
        data = bytes([flags]) + data
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def examples():
    for name in sorted(os.listdir(EXAMPLES)):
        if name.endswith(".prn"):
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                yield name, f.read()


def configurations(cli):
    """Small configurations saved by kelvora-cli after cutting the examples."""
    if not cli:
        return
    with tempfile.TemporaryDirectory() as tmp:
        for name, _ in examples():
            for view, extra in (("plain", []), ("smooth", ["--zsmooth", "--tool", "ball"])):
                out = os.path.join(tmp, f"{name}_{view}.kvd")
                cmd = [cli, "cut", os.path.join(EXAMPLES, name), "--workpiece", "4,3,2", "--scale", "8",
                       "--stop-after", "200", "--save", out, "--quiet"] + extra
                subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                with open(out, "rb") as f:
                    yield os.path.basename(out), f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--cli")
    args = parser.parse_args()
    load = os.path.join(args.outdir, "load_and_cut")
    config = os.path.join(args.outdir, "config_round_trip")
    header = os.path.join(args.outdir, "header_estimate")
    texture = os.path.join(args.outdir, "texture")
    expression = os.path.join(args.outdir, "expression")
    gcode = os.path.join(args.outdir, "gcode")

    texts = dict(HEADERS)
    texts.update(OPENINGS)
    for name, data in examples():
        texts[name] = data
    for name, data in texts.items():
        # Flag byte: plain, lenient, special mode, relief 2 with accounting and animation.
        for flags in (0x00, 0x01, 0x02, 0x3b):
            write(load, f"{name}_{flags:02x}", data, flags)
        write(header, name, data)
    # Texture flags: fit, mirror, projection and rotation bits in a few combinations.
    for w, h, top_down in ((1, 1, False), (3, 2, False), (5, 7, True), (16, 9, False)):
        for flags in (0x01, 0x03, 0x0d, 0x5f, 0xf1):
            write(texture, f"bmp_{w}x{h}{'_top_down' if top_down else ''}_{flags:02x}", bmp24(w, h, top_down), flags)
    # Decimals byte: none, the dialogs' 1, 2 and 3, and a negative count.
    for name, data in EXPRESSIONS.items():
        for decimals in (0, 1, 2, 3, 0xff):
            write(expression, f"{name}_{decimals:02x}", data, decimals)
    for name, data in GCODE.items():
        # Flag byte: plain, resumed without a tool table, animated relief with smoothing at zoom 2;
        # mode byte: stopped runs, a long run, a wide tool 4 at zoom 4, no footprint kept.
        for flags, mode in ((0x00, 0x00), (0x03, 0x00), (0x5c, 0x00), (0x00, 0x01), (0xc0, 0x03), (0x00, 0x08)):
            write(gcode, f"{name}_{flags:02x}_{mode:02x}", bytes([mode]) + data.encode("latin-1"), flags)
    # A version byte 80 + n % 15 and the body of that version; 0xf0 and a whole file.
    for version in range(80, 95):
        write(config, f"version_{version}", configuration_body(version), version - 80)
    for name, data in configurations(args.cli):
        write(config, name, data, 0xf0)
        write(load, name + "_00", data, 0x00)
    # Flag byte: the plan-view fit drawn as relief 0, the relief fit drawn as relief 3.
    scan = os.path.join(args.outdir, "scan_data")
    for name, data in SCAN_DATA.items():
        for flags in (0x00, 0x07):
            write(scan, f"{name}_{flags:02x}", data, flags)
    settings = os.path.join(args.outdir, "settings")
    for name, data in SETTINGS.items():
        write(settings, name, data)
    # Flag byte: bit 0 LinuxCNC's .tbl, else JSON.
    tool_table = os.path.join(args.outdir, "tool_table")
    for name, data in TOOL_TABLES.items():
        write(tool_table, name, data, 0x01 if name.startswith("tbl_") else 0x00)


if __name__ == "__main__":
    main()
