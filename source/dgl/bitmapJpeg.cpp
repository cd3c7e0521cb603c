// JPEG files through libjpeg. The error manager long-jumps back to the call
// that started the read or write, so a corrupt file never ends the program.
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "console/console.h"
#include "dgl/bitmapInput.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// Connects libjpeg to engine streams, with a 4096-byte buffer in each direction. The source and
// destination structures carry the stream behind libjpeg's own structure, and the callbacks cast
// back to reach it. Any libjpeg error is printed and jumps back to the setjmp in decodeJpeg or
// encodeJpeg, which destroys the codec object and returns false. Both functions therefore install
// the error manager first, then set the jump point, and only then create the codec and attach the
// stream.
constexpr U32 JpegBufferSize = 4096;
// encodeJpeg accepts an image of exactly 4095 rows and refuses one of 4096.
constexpr U32 MaxWriteRows = 4095;

struct JpegErrorManager
{
   // Must stay the first member, as jpegErrorExit casts libjpeg's pointer to it back to the whole
   // structure.
   jpeg_error_mgr pub;
   jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump runs no destructors, so the frames
// it crosses must not hold objects that need them.
void jpegErrorExit(j_common_ptr cinfo)
{
   char message[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, message);
   Con::printError("JPEG error: %s", message);
   longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are only logged; decoding carries on after them.
void jpegOutputMessage(j_common_ptr cinfo)
{
   char message[JMSG_LENGTH_MAX];
   (*cinfo->err->format_message)(cinfo, message);
   Con::printWarning("JPEG warning: %s", message);
}

// jpeg_std_error fills in the default handlers, so the two replacements have to be set after it.
void setErrorManager(JpegErrorManager& manager, j_common_ptr cinfo)
{
   cinfo->err = jpeg_std_error(&manager.pub);
   manager.pub.error_exit = jpegErrorExit;
   manager.pub.output_message = jpegOutputMessage;
}

//------------------------------------------------------------------------------
// Source over an engine stream.

struct JpegSource
{
   // First for the same reason as in the error manager: the callbacks receive a pointer to this
   // member.
   jpeg_source_mgr pub;
   Stream* stream;
   JOCTET buffer[JpegBufferSize];
};

void sourceInit(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr cinfo)
{
   JpegSource* source = reinterpret_cast<JpegSource*>(cinfo->src);
   // Fewer bytes than the buffer holds are fine, as libjpeg is told the exact number; only an
   // empty read is an error.
   const U32 got = BitmapInput::readSome(*source->stream, JpegBufferSize, source->buffer);
   // A file that ends early is an error, not an image padded with grey.
   if (got == 0)
      ERREXIT(cinfo, JERR_INPUT_EOF);
   source->pub.next_input_byte = source->buffer;
   source->pub.bytes_in_buffer = got;
   return TRUE;
}

void sourceSkip(j_decompress_ptr cinfo, long count)
{
   if (count <= 0)
      return;
   jpeg_source_mgr* src = cinfo->src;
   // With 1000 bytes buffered and 6000 to skip, the first refill leaves 5000, the next 904, and
   // the pointer then moves on by 904. A file that ends on the way leaves through the error exit
   // in sourceFill, so the loop cannot spin.
   while (size_t(count) > src->bytes_in_buffer)
   {
      count -= long(src->bytes_in_buffer);
      sourceFill(cinfo);
   }
   src->next_input_byte += count;
   src->bytes_in_buffer -= size_t(count);
}

void sourceTerm(j_decompress_ptr) {}

//------------------------------------------------------------------------------
// Destination over an engine stream.

struct JpegDestination
{
   jpeg_destination_mgr pub;
   Stream* stream;
   JOCTET buffer[JpegBufferSize];
};

void destinationInit(j_compress_ptr cinfo)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = JpegBufferSize;
}

// Writes the whole buffer whatever free_in_buffer says, because libjpeg does not keep that field
// up to date when it calls this.
boolean destinationEmpty(j_compress_ptr cinfo)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
   if (!dest->stream->write(JpegBufferSize, dest->buffer))
      ERREXIT(cinfo, JERR_FILE_WRITE);
   dest->pub.next_output_byte = dest->buffer;
   dest->pub.free_in_buffer = JpegBufferSize;
   return TRUE;
}

// Writes the part of the buffer still in use: with 1096 bytes free, 3000 are written. With nothing
// left over the stream is not touched.
void destinationTerm(j_compress_ptr cinfo)
{
   JpegDestination* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
   const U32 count = JpegBufferSize - U32(dest->pub.free_in_buffer);
   if (count && !dest->stream->write(count, dest->buffer))
      ERREXIT(cinfo, JERR_FILE_WRITE);
}
} // namespace

bool GBitmap::decodeJpeg(Stream& stream)
{
   jpeg_decompress_struct cinfo;
   JpegErrorManager errors;
   JpegSource source;
   // Zeroed so that jpeg_destroy_decompress finds no memory manager to free if an error strikes
   // before creation is complete.
   platformMemset(&cinfo, 0, sizeof(cinfo));
   setErrorManager(errors, reinterpret_cast<j_common_ptr>(&cinfo));

   // Gives 0 when set and 1 when an error jumps back. It has to precede creation, which can
   // already fail.
   if (setjmp(errors.jump))
   {
      jpeg_destroy_decompress(&cinfo);
      deleteImage();
      return false;
   }
   jpeg_create_decompress(&cinfo);

   source.stream = &stream;
   source.pub.init_source = sourceInit;
   source.pub.fill_input_buffer = sourceFill;
   source.pub.skip_input_data = sourceSkip;
   source.pub.resync_to_restart = jpeg_resync_to_restart;
   source.pub.term_source = sourceTerm;
   // An empty buffer makes libjpeg call sourceFill for its first byte.
   source.pub.next_input_byte = nullptr;
   source.pub.bytes_in_buffer = 0;
   cinfo.src = &source.pub;

   jpeg_read_header(&cinfo, TRUE);

   BitmapFormat format;
   // After the header this holds libjpeg's default output choice. Grey and RGB are accepted, and
   // others, such as CMYK, are refused.
   if (cinfo.out_color_space == JCS_GRAYSCALE)
      format = Alpha;
   else if (cinfo.out_color_space == JCS_RGB)
      format = RGB;
   else
   {
      Con::printError("JPEG error: unsupported colour space %d", int(cinfo.out_color_space));
      jpeg_destroy_decompress(&cinfo);
      return false;
   }
   // Checked before decompression starts, since that is where libjpeg allocates its working
   // buffers.
   if (!sizeWithinLimits(cinfo.image_width, cinfo.image_height))
   {
      Con::printError("JPEG error: image of %ux%u pixels is too large", U32(cinfo.image_width),
                      U32(cinfo.image_height));
      jpeg_destroy_decompress(&cinfo);
      return false;
   }

   jpeg_start_decompress(&cinfo);
   // Each scanline is written straight into the bitmap, so a different number of components would
   // run past the row.
   if (U32(cinfo.output_components) != formatBytesPerPixel(format) ||
       !sizeWithinLimits(cinfo.output_width, cinfo.output_height) ||
       !allocate(cinfo.output_width, cinfo.output_height, false, format))
   {
      jpeg_destroy_decompress(&cinfo);
      deleteImage();
      return false;
   }
   const U32 rowBytes = width * bytesPerPixel;
   while (cinfo.output_scanline < cinfo.output_height)
   {
      // libjpeg advances output_scanline itself, so it serves both as the row index and as the
      // loop's end condition.
      JSAMPROW row = getBits(0) + U64(cinfo.output_scanline) * rowBytes;
      jpeg_read_scanlines(&cinfo, &row, 1);
   }
   jpeg_finish_decompress(&cinfo);
   jpeg_destroy_decompress(&cinfo);
   return true;
}

bool GBitmap::encodeJpeg(Stream& stream) const
{
   if ((internalFormat != RGB && internalFormat != Alpha) || !pBits || height > MaxWriteRows)
      return false;

   jpeg_compress_struct cinfo;
   JpegErrorManager errors;
   JpegDestination destination;
   platformMemset(&cinfo, 0, sizeof(cinfo));
   setErrorManager(errors, reinterpret_cast<j_common_ptr>(&cinfo));

   // An error returns here with false, but bytes already written to the stream stay there.
   if (setjmp(errors.jump))
   {
      jpeg_destroy_compress(&cinfo);
      return false;
   }
   jpeg_create_compress(&cinfo);

   destination.stream = &stream;
   destination.pub.init_destination = destinationInit;
   destination.pub.empty_output_buffer = destinationEmpty;
   destination.pub.term_destination = destinationTerm;
   cinfo.dest = &destination.pub;

   cinfo.image_width = width;
   cinfo.image_height = height;
   cinfo.input_components = int(bytesPerPixel);
   cinfo.in_color_space = internalFormat == RGB ? JCS_RGB : JCS_GRAYSCALE;
   // The defaults depend on in_color_space, so that is set before, and they reset the quality, so
   // that is set after.
   jpeg_set_defaults(&cinfo);
   jpeg_set_quality(&cinfo, sJpegQuality, FALSE);
   jpeg_start_compress(&cinfo, TRUE);
   const U32 rowBytes = width * bytesPerPixel;
   while (cinfo.next_scanline < cinfo.image_height)
   {
      // libjpeg's row type is not const, though compression only reads the samples.
      JSAMPROW row = const_cast<JSAMPROW>(getBits(0) + U64(cinfo.next_scanline) * rowBytes);
      jpeg_write_scanlines(&cinfo, &row, 1);
   }
   // Flushes the last bytes through destinationTerm. A failed write there still jumps back, so
   // true is returned only after all output has been accepted.
   jpeg_finish_compress(&cinfo);
   jpeg_destroy_compress(&cinfo);
   return true;
}
