#!/usr/bin/env python3
"""A small writer of ".dts" shape files, following the stored form the
engine reads: the version word, three data streams (32-, 16- and 8-bit units)
with guard values, the stored sequences and the material list. It writes the
current container (versions 19 to 24) and the older single-stream form
(versions below 19) so that fixtures of both can be compared.

makeShapes.py uses it to write the test fixtures in this folder."""
import struct


class Streams:
    """The three data streams with their guard counters."""

    def __init__(self):
        self.b32, self.b16, self.b8 = [], [], []
        self.guard = 0

    def w32(self, *values):
        for v in values:
            if isinstance(v, float):
                self.b32.append(struct.pack('<f', v))
            else:
                self.b32.append(struct.pack('<i', v) if v < 0x80000000 else struct.pack('<I', v))

    def f32(self, *values):
        for v in values:
            self.b32.append(struct.pack('<f', float(v)))

    def w16(self, *values):
        for v in values:
            self.b16.append(struct.pack('<h', v) if v < 0x8000 else struct.pack('<H', v))

    def w8(self, data):
        self.b8.append(bytes(data))

    def check(self):
        self.w32(self.guard)
        self.w16(self.guard & 0xFFFF)
        self.w8([self.guard & 0xFF])
        self.guard += 1

    def blobs(self):
        def pad(b):
            return b + b'\0' * (-len(b) % 4)
        return pad(b''.join(self.b32)), pad(b''.join(self.b16)), pad(b''.join(self.b8))


def bitset(members):
    words = [0] * 6
    for m in members:
        words[m // 32] |= 1 << (m % 32)
    n = 6
    while n and not words[n - 1]:
        n -= 1
    return struct.pack('<II', 0, n) + b''.join(struct.pack('<I', w) for w in words[:n])


def quat(q):
    return [int(c * 32767.0) for c in q]


def write_mesh(s, mesh, version):
    kind = mesh.get('kind', 0)
    s.w32(kind)
    if kind == 4:
        return
    if kind == 2:
        write_decal(s, mesh, version)
        return
    parent = mesh.get('parent', -1)
    verts, tverts, norms = mesh.get('verts', []), mesh.get('tverts', []), mesh.get('norms', [])
    s.check()
    s.w32(mesh.get('frames', 1), mesh.get('matFrames', 1), parent)
    s.f32(*mesh.get('bounds', [0] * 6))
    s.f32(*mesh.get('center', [0] * 3))
    s.w32(int(mesh.get('radius', 0)))
    s.w32(len(verts))
    if parent < 0:
        for v in verts:
            s.f32(*v)
    s.w32(len(tverts))
    if parent < 0:
        for t in tverts:
            s.f32(*t)
        for n in norms:
            s.f32(*n)
        if version >= 22:
            s.w8([0] * len(verts))
    prims = mesh.get('prims', [])
    s.w32(len(prims))
    for start, count, _ in prims:
        s.w16(start, count)
    for _, _, mat in prims:
        s.w32(mat)
    indices = mesh.get('indices', [])
    s.w32(len(indices))
    s.w16(*indices)
    merge = mesh.get('merge', [])
    s.w32(len(merge))
    s.w16(*merge)
    s.w32(mesh.get('vertsPerFrame', len(verts)), mesh.get('flags', 0))
    s.check()
    if kind == 1:
        iv = mesh['initialVerts']
        s.w32(len(iv))
        if parent < 0:
            for v in iv:
                s.f32(*v)
            for n in mesh['initialNorms']:
                s.f32(*n)
            if version >= 22:
                s.w8([0] * len(iv))
        bones = mesh['bones']
        s.w32(len(bones))
        if parent < 0:
            for m in bones:
                s.f32(*m)
        infl = mesh['influences']  # (vertex, bone, weight)
        s.w32(len(infl))
        if parent < 0:
            s.w32(*[i[0] for i in infl])
            s.w32(*[i[1] for i in infl])
            s.f32(*[i[2] for i in infl])
        nodes = mesh['nodeIndex']
        s.w32(len(nodes))
        if parent < 0:
            s.w32(*nodes)
        s.check()
    elif kind == 3:
        clusters = mesh['clusters']
        s.w32(len(clusters))
        for c in clusters:
            s.w32(c[0], c[1])
            s.f32(c[2], c[3], c[4], c[5])
            s.w32(c[6], c[7])
        for key in ('startCluster', 'firstVerts', 'numVerts', 'firstTVerts'):
            s.w32(len(mesh[key]))
            s.w32(*mesh[key])
        s.w32(1 if mesh.get('alwaysWriteDepth') else 0)
        s.check()


def write_decal(s, mesh, version):
    if version < 20:
        s.check()
        s.w32(*([0] * 15))
    prims = mesh.get('prims', [])
    s.w32(len(prims))
    for start, count, mat in prims:
        s.w16(start, count)
        s.w32(mat)
    indices = mesh.get('indices', [])
    s.w32(len(indices))
    s.w16(*indices)
    if version < 20:
        s.w32(0, 0, 0)
        s.check()
    starts = mesh.get('startPrimitive', [0])
    s.w32(len(starts))
    s.w32(*starts)
    if version >= 19:
        for _ in starts:
            s.f32(1, 0, 0, 0)
        for _ in starts:
            s.f32(0, 1, 0, 0)
    s.w32(mesh.get('material', 0))
    s.check()


def write_sequence(seq, version, with_name=True):
    out = b''
    w = lambda fmt, *v: struct.pack('<' + fmt, *v)
    if with_name:
        out += w('i', seq['name'])
    if version >= 22:
        out += w('I', seq.get('flags', 0))
    if version >= 17:
        out += w('i', seq['keyframes'])
    else:
        out += w('ii', seq.get('firstKeyframe', 0), seq.get('firstKeyframe', 0) + seq['keyframes'])
    out += w('f', seq.get('duration', 1.0))
    if version < 22:
        f = seq.get('flags', 0)
        out += bytes([1 if f & 0x8 else 0, 1 if f & 0x10 else 0, 1 if f & 0x20 else 0])
    out += w('iii', seq.get('priority', 0), seq.get('firstGround', 0), seq.get('numGround', 0))
    if version >= 22:
        out += w('iiiii', seq.get('baseRotation', 0), seq.get('baseTranslation', 0), seq.get('baseScale', 0),
                 seq.get('baseObjectState', 0), seq.get('baseDecalState', 0))
    elif version >= 17:
        out += w('iii', seq.get('baseRotation', 0), seq.get('baseObjectState', 0), seq.get('baseDecalState', 0))
    if version >= 9:
        out += w('ii', seq.get('firstTrigger', 0), seq.get('numTriggers', 0))
    if version >= 8:
        out += w('f', seq.get('toolBegin', 0.0))
    out += bitset(seq.get('rotation', []))
    if version >= 22:
        out += bitset(seq.get('translation', []))
        out += bitset(seq.get('scale', []))
    if version < 17:
        out += bitset([])
    if version >= 11:
        out += bitset(seq.get('decal', []))
    if version >= 6:
        out += bitset(seq.get('ifl', []))
    out += bitset(seq.get('vis', []))
    out += bitset(seq.get('frame', []))
    out += bitset(seq.get('matFrame', []))
    if version < 17:
        out += bitset([])
    return out


def write_materials(mats, version):
    out = struct.pack('<BI', 1, len(mats))
    for m in mats:
        name = m['name'].encode()
        out += bytes([len(name)]) + name
    if version >= 2:
        out += b''.join(struct.pack('<I', m.get('flags', 3)) for m in mats)
    if version >= 5:
        out += b''.join(struct.pack('<i', m.get('reflectance', i)) for i, m in enumerate(mats))
        out += b''.join(struct.pack('<i', m.get('bump', -1)) for m in mats)
        out += b''.join(struct.pack('<i', m.get('detail', -1)) for m in mats)
    if version >= 12:
        out += b''.join(struct.pack('<f', m.get('detailScale', 1.0)) for m in mats)
    if version >= 21:
        out += b''.join(struct.pack('<f', m.get('reflection', 1.0)) for m in mats)
    return out


def write_shape(shape, version, exporter=0):
    """The current container: the shape as a dict (see makeShapes.py)."""
    assert 19 <= version <= 24
    s = Streams()
    nodes, objects, decals = shape['nodes'], shape['objects'], shape.get('decals', [])
    subs, ifls = shape['subshapes'], shape.get('ifl', [])
    n = len(nodes)
    rots, trans = shape.get('nodeRotations', []), shape.get('nodeTranslations', [])
    s.w32(n, len(objects), len(decals), len(subs), len(ifls))
    if version >= 22:
        s.w32(len(rots), len(trans), len(shape.get('uniformScales', [])), len(shape.get('alignedScales', [])),
              len(shape.get('arbitraryScales', [])))
    else:
        assert len(rots) == len(trans)
        s.w32(len(rots))
    ground = shape.get('ground', [])
    if version >= 24:
        s.w32(len(ground))
    details, meshes = shape['details'], shape['meshes']
    s.w32(len(shape.get('objectStates', [])), len(shape.get('decalStates', [])), len(shape.get('triggers', [])),
          len(details), len(meshes))
    if version < 23:
        s.w32(len(shape.get('skins', [])))
    names = shape['names']
    smallest = [(int(d[3]), i) for i, d in enumerate(details) if int(d[3]) >= 0]
    s.w32(len(names), smallest[-1][0] if smallest else 0, smallest[-1][1] if smallest else 0)
    s.check()
    s.f32(shape.get('radius', 1.0), shape.get('tubeRadius', 1.0))
    s.f32(*shape.get('center', [0, 0, 0]))
    s.f32(*shape.get('bounds', [-1, -1, -1, 1, 1, 1]))
    s.check()
    for name, parent in nodes:
        s.w32(name, parent, -1, -1, -1)
    s.check()
    for name, count, first, node in objects:
        s.w32(name, count, first, node, -1, -1)
    s.check()
    for name, count, first, obj in decals:
        s.w32(name, count, first, obj, -1)
    s.check()
    for name, slot in ifls:
        s.w32(name, slot, 0, 0, 0)
    s.check()
    for i in range(3):
        s.w32(*[sub[i] for sub in subs])
    s.check()
    for i in range(3, 6):
        s.w32(*[sub[i] for sub in subs])
    s.check()
    for q, t in shape['defaults']:
        s.w16(*quat(q))
    for q, t in shape['defaults']:
        s.f32(*t)
    for t in trans:
        s.f32(*t)
    for q in rots:
        s.w16(*quat(q))
    s.check()
    if version >= 22:
        s.f32(*shape.get('uniformScales', []))
        for v in shape.get('alignedScales', []):
            s.f32(*v)
        for q, f in shape.get('arbitraryScales', []):
            s.f32(*f)
        for q, f in shape.get('arbitraryScales', []):
            s.w16(*quat(q))
        s.check()
    if version >= 24:
        for q, t in ground:
            s.f32(*t)
        for q, t in ground:
            s.w16(*quat(q))
        s.check()
    for vis, frame, mat in shape.get('objectStates', []):
        s.f32(vis)
        s.w32(frame, mat)
    s.check()
    s.w32(*shape.get('decalStates', []))
    s.check()
    for state, pos in shape.get('triggers', []):
        s.w32(state)
        s.f32(pos)
    s.check()
    for d in details:
        s.w32(d[0], d[1], d[2])
        s.f32(d[3], d[4] if len(d) > 4 else -1.0, d[5] if len(d) > 5 else -1.0)
        s.w32(0)
    s.check()
    for mesh in meshes:
        write_mesh(s, mesh, version)
    s.check()
    for name in names:
        s.w8(name.encode() + b'\0')
    s.check()
    if version < 23:
        skins = shape.get('skins', [])
        fs, sc = shape.get('skinDetails', ([0] * len(details), [0] * len(details)))
        s.w32(*fs)
        s.w32(*sc)
        s.check()
        for skin in skins:
            m = dict(skin)
            m['kind'] = 1
            # skins carry no kind word of their own
            before = len(s.b32)
            write_mesh(s, m, version)
            del s.b32[before]
        s.check()
    b32, b16, b8 = s.blobs()
    out = struct.pack('<I', (exporter << 16) | version)
    total = (len(b32) + len(b16) + len(b8)) // 4
    out += struct.pack('<III', total, len(b32) // 4, (len(b32) + len(b16)) // 4)
    out += b32 + b16 + b8
    seqs = shape.get('sequences', [])
    out += struct.pack('<I', len(seqs))
    for seq in seqs:
        out += write_sequence(seq, version)
    out += write_materials(shape.get('materials', []), version)
    return out


def write_old_mesh(mesh, version):
    """One mesh in the single-stream form (versions below 19)."""
    kind = mesh.get('kind', 0)
    p = lambda fmt, *v: struct.pack('<' + fmt, *v)
    if kind == 4:
        return b''
    verts, tverts, norms = mesh.get('verts', []), mesh.get('tverts', []), mesh.get('norms', [])
    out = p('ii', mesh.get('frames', 1), mesh.get('matFrames', 1))
    out += p('I', len(verts)) + b''.join(p('fff', *v) for v in verts)
    out += p('I', len(tverts)) + b''.join(p('ff', *t) for t in tverts)
    out += p('I', len(norms)) + b''.join(p('fff', *n) for n in norms)
    prims = mesh.get('prims', [])
    out += p('I', len(prims))
    for start, count, mat in prims:
        out += (p('hh', start, count) if version >= 18 else p('II', start, count)) + p('I', mat)
    indices = mesh.get('indices', [])
    out += p('I', len(indices)) + b''.join(p('h' if version >= 18 else 'I', i) for i in indices)
    out += p('iI', mesh.get('vertsPerFrame', len(verts)), mesh.get('flags', 0))
    if kind == 1:
        iv = mesh['initialVerts']
        out += p('I', len(iv)) + b''.join(p('fff', *v) for v in iv)
        out += p('I', len(iv)) + b''.join(p('fff', *n) for n in mesh['initialNorms'])
        out += p('I', len(mesh['bones'])) + b''.join(p('16f', *m) for m in mesh['bones'])
        infl = mesh['influences']
        out += p('I', len(infl)) + b''.join(p('i', i[0]) for i in infl)
        out += p('I', len(infl)) + b''.join(p('i', i[1]) for i in infl)
        out += p('I', len(mesh['nodeIndex'])) + b''.join(p('i', n) for n in mesh['nodeIndex'])
        out += p('I', len(infl)) + b''.join(p('f', i[2]) for i in infl)
    elif kind == 3:
        out += p('I', len(mesh['clusters']))
        for c in mesh['clusters']:
            out += p('iiffffii', *c)
        for key in ('startCluster', 'firstVerts', 'numVerts', 'firstTVerts'):
            out += p('I', len(mesh[key])) + b''.join(p('i', v) for v in mesh[key])
        out += bytes([1 if mesh.get('alwaysWriteDepth') else 0])
    return out


def write_old_shape(shape, version, exporter=0):
    """The single-stream form of versions below 19 (from 16 on: no mesh index list)."""
    assert 14 <= version < 19
    p = lambda fmt, *v: struct.pack('<' + fmt, *v)
    out = p('I', (exporter << 16) | version)
    out += p('ff', shape.get('radius', 1.0), shape.get('tubeRadius', 1.0))
    out += p('fff', *shape.get('center', [0, 0, 0])) + p('6f', *shape.get('bounds', [-1, -1, -1, 1, 1, 1]))
    nodes = shape['nodes']
    out += p('I', len(nodes))
    if version < 17:
        out += b''.join(p('iiB', name, parent, 0) for name, parent in nodes)
    else:
        out += b''.join(p('ii', name, parent) for name, parent in nodes)
    out += p('I', len(shape['objects'])) + b''.join(p('4i', *o) for o in shape['objects'])
    decals = shape.get('decals', [])
    out += p('I', len(decals)) + b''.join(p('4i', *d) for d in decals)
    ifls = shape.get('ifl', [])
    out += p('I', len(ifls)) + b''.join(p('2i', *i) for i in ifls)
    subs = shape['subshapes']
    out += p('I', len(subs))
    for kind in range(3):
        out += b''.join(p('i', s[kind]) for s in subs)
        if kind < 2:
            out += p('I', 0)
    if version < 16:
        out += p('I', len(shape['meshes'])) + b''.join(p('i', i) for i in range(len(shape['meshes'])))
    if version < 17:
        table = shape.get('keyframeTable', [])
        out += p('I', len(table)) + b''.join(p('3i', *e) for e in table)
    rots, trans = shape.get('nodeRotations', []), shape.get('nodeTranslations', [])
    out += p('I', len(rots))
    for q, t in shape['defaults']:
        out += p('4h', *quat(q)) + p('3f', *t)
    for q, t in zip(rots, trans):
        out += p('4h', *quat(q)) + p('3f', *t)
    states = shape.get('objectStates', [])
    out += p('I', len(states)) + b''.join(p('fii', *s) for s in states)
    dstates = shape.get('decalStates', [])
    out += p('I', len(dstates)) + b''.join(p('i', s) for s in dstates)
    triggers = shape.get('triggers', [])
    out += p('I', len(triggers)) + b''.join(p('If', *t) for t in triggers)
    details = shape['details']
    out += p('I', len(details)) + b''.join(p('iiif', d[0], d[1], d[2], d[3]) for d in details)
    seqs = shape.get('sequences', [])
    out += p('I', len(seqs)) + b''.join(write_sequence(s, version) for s in seqs)
    meshes = shape['meshes']
    out += p('I', len(meshes))
    for mesh in meshes:
        out += p('I', mesh.get('kind', 0)) + write_old_mesh(mesh, version)
    names = shape['names']
    out += p('I', len(names)) + b''.join(p('I', len(n)) + n.encode() for n in names)
    mats = shape.get('materials')
    if mats is None:
        out += p('I', 0)
    else:
        out += p('I', 1) + write_materials(mats, version)
    skins = shape.get('skins', [])
    out += p('I', len(skins))
    for skin in skins:
        out += write_old_mesh(dict(skin, kind=1), version)
    if skins:
        out += p('I', 0) + b''.join(p('i', f) for f in shape['skinDetails'][0])
    return out


def write_sequence_file(seqfile, version):
    """A sequence file (".dsq"): the nodes by name, the key data, the named
    sequences (stored form without a name index) and the triggers. The dict:
    nodes (names), objectCount, keyframeTable (before 17: (transform, object
    state, decal state) per key frame), keys ((rotation, translation) pairs
    before 22), rotations, translations, uniformScales, alignedScales,
    arbitraryScales ((rotation, factors) pairs), ground ((rotation,
    translation) pairs), sequences (each with 'nameText'), triggers."""
    p = lambda fmt, *v: struct.pack('<' + fmt, *v)
    name = lambda text: p('I', len(text.encode())) + text.encode()
    out = p('I', version)
    out += p('I', len(seqfile['nodes'])) + b''.join(name(n) for n in seqfile['nodes'])
    out += p('II', 0, seqfile.get('objectCount', 0))
    if version < 17:
        table = seqfile.get('keyframeTable', [])
        out += p('I', len(table)) + b''.join(p('3i', *e) for e in table)
    if version < 22:
        keys = seqfile.get('keys', [])
        out += p('I', len(keys)) + b''.join(p('4h', *quat(q)) + p('3f', *t) for q, t in keys)
    else:
        rots, trans = seqfile.get('rotations', []), seqfile.get('translations', [])
        out += p('I', len(rots)) + b''.join(p('4h', *quat(q)) for q in rots)
        out += p('I', len(trans)) + b''.join(p('3f', *t) for t in trans)
        uniform = seqfile.get('uniformScales', [])
        out += p('I', len(uniform)) + b''.join(p('f', s) for s in uniform)
        aligned = seqfile.get('alignedScales', [])
        out += p('I', len(aligned)) + b''.join(p('3f', *s) for s in aligned)
        arbitrary = seqfile.get('arbitraryScales', [])
        out += p('I', len(arbitrary)) + b''.join(p('4h', *quat(q)) for q, f in arbitrary)
        out += b''.join(p('3f', *f) for q, f in arbitrary)
        ground = seqfile.get('ground', [])
        out += p('I', len(ground)) + b''.join(p('3f', *t) for q, t in ground)
        out += b''.join(p('4h', *quat(q)) for q, t in ground)
    seqs = seqfile.get('sequences', [])
    out += p('II', 0, len(seqs))
    for seq in seqs:
        out += name(seq['nameText']) + write_sequence(seq, version, with_name=False)
    if version >= 9:
        triggers = seqfile.get('triggers', [])
        out += p('I', len(triggers)) + b''.join(p('If', *t) for t in triggers)
    return out
