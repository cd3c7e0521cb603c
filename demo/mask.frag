// Masked drawing of scene objects. "maske" is the object's own texture (unit 0),
// tex1 to tex4 the mask stages on units 1 to 4, texColor0 to texColor4 their
// colours; the primary colour carries the object's blend colour. renderMode
// picks how the stages combine; invert flips the alpha of the first mask.
#version 120

uniform sampler2D maske;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform int renderMode;
uniform vec4 texColor0;
uniform vec4 texColor1;
uniform vec4 texColor2;
uniform vec4 texColor3;
uniform vec4 texColor4;
uniform int invert;

vec4 firstMask()
{
   vec4 m = texture2D(tex1, gl_TexCoord[1].st);
   if (invert != 0)
      m.a = 1.0 - m.a;
   return m;
}

vec3 screen(vec3 a, vec3 b)
{
   return vec3(1.0) - (vec3(1.0) - a) * (vec3(1.0) - b);
}

void main()
{
   vec4 base = texture2D(maske, gl_TexCoord[0].st) * texColor0;
   vec4 prim = gl_Color;
   vec4 result = base * prim;

   if (renderMode == 1)
   {
      // The tinted mask laid over the object where the mask is opaque.
      vec4 m = firstMask() * texColor1;
      float a = texColor1.a < 1.0 ? prim.a : m.a;
      result = vec4(mix(base.rgb, m.rgb * prim.rgb, m.a), base.a * a);
   }
   else if (renderMode == 2)
   {
      // Tinted mask cross-faded with the second texture; the object gives the alpha.
      vec4 m = firstMask() * texColor1;
      vec4 t = texture2D(tex2, gl_TexCoord[2].st);
      result = vec4(mix(m.rgb, t.rgb, texColor2.a) * prim.rgb, base.a * prim.a);
   }
   else if (renderMode == 3)
   {
      // Tinted mask screened over the object.
      vec4 m = firstMask() * texColor1;
      result = vec4(screen(m.rgb, base.rgb) * prim.rgb, base.a * prim.a);
   }
   else if (renderMode == 4)
   {
      // Mask cross-faded with the second texture, then screened over the object.
      vec4 m = firstMask();
      vec4 t = texture2D(tex2, gl_TexCoord[2].st);
      vec3 c = mix(m.rgb, t.rgb, texColor2.a);
      result = vec4(screen(c, base.rgb) * prim.rgb, m.a * t.a * base.a * prim.a);
   }
   else if (renderMode == 5 || renderMode == 7)
   {
      // The second texture, tinted, shows through the first mask; the third
      // texture cuts the outline. Mode 7 adds instead of covering.
      vec4 m = firstMask();
      vec4 t = texture2D(tex2, gl_TexCoord[2].st) * texColor2;
      float cut = texture2D(tex3, gl_TexCoord[3].st).a;
      vec3 c = renderMode == 5 ? mix(base.rgb, t.rgb, m.a * t.a) : base.rgb + t.rgb * m.a * t.a;
      result = vec4(min(c, vec3(1.0)) * prim.rgb, base.a * cut * prim.a);
   }
   else if (renderMode == 6)
   {
      // The second texture replaces the object where the first mask is opaque.
      vec4 m = firstMask();
      vec4 t = texture2D(tex2, gl_TexCoord[2].st);
      result = vec4(mix(base.rgb, t.rgb, m.a) * prim.rgb, base.a * prim.a);
   }
   else if (renderMode == 8)
   {
      // Two tinted layers: the second texture through the first mask, the
      // fourth through the third.
      vec4 m1 = firstMask();
      vec4 t2 = texture2D(tex2, gl_TexCoord[2].st) * texColor2;
      vec4 m3 = texture2D(tex3, gl_TexCoord[3].st);
      vec4 t4 = texture2D(tex4, gl_TexCoord[4].st) * texColor4;
      vec3 c = mix(base.rgb, t2.rgb, m1.a * t2.a);
      c = mix(c, t4.rgb, m3.a * t4.a);
      result = vec4(c * prim.rgb, base.a * prim.a);
   }

   gl_FragColor = result;
}
